// The advert overlay: what the network hears when the player decides, what a
// script shows, and a screen beneath it that nothing reaches.

#include "sdk/AdOverlay.h"
#include "backends/headless/HeadlessBackend.h"
#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/internal/EngineCore.h"
#include "engine/internal/InputQueue.h"
#include "sdk/Simulation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zg::sdk {
namespace {

// What the overlay tells the network, with times from the show.
class Heard : public AdShowingEvents {
public:
    explicit Heard(double start) : _start(start) {}
    void Opened(double at) override { Add("opened", at); }
    void Completed(double at) override { Add("completed", at); }
    void Closed(double at) override { Add("closed", at); }
    // The reason is dropped, so the tests compare only that the show failed and when.
    void FailedToShow(double at, const std::string&) override { Add("failed", at); }
    std::vector<std::string> events;

private:
    void Add(const char* what, double at) {
        // Rounds to whole seconds, so a close at 3.1 reads "closed@3" and the length of a step
        // does not matter. The parentheses make "@" join a std::string first; two plain character
        // pointers could not be added.
        events.push_back(what + ("@" + std::to_string(std::lround(at - _start))));
    }
    double _start;
};

class AdOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the scene is loaded, since the scene names its components by type.
        RegisterEngineComponents(ComponentRegistry::Instance());
        namespace fs = std::filesystem;
        const fs::path from(test::AssetsDir()), to(assets.Dir());
        fs::create_directories(to / "prefabs");
        fs::copy_file(from / "prefabs/AdOverlay.json", to / "prefabs/AdOverlay.json");
        // Copied without the recursive option, so only files directly in sprites come along, not
        // those in folders below it.
        fs::copy(from / "sprites", to / "sprites");
        // The button stretches over the whole canvas, so a press at any point of it would reach
        // the button if nothing lay on top.
        assets.Write("scenes/Beneath.json", R"({"objects": [{"name": "Canvas", "components": [
            {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 100}], "children": [
            {"name": "Button", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
             "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}, {"type": "Button"}]}]},
            {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]})");
        assets.Write("scenes/Next.json", R"({"objects": [{"name": "EventSystem",
            "components": [{"type": "EventSystem"}]}]})");
        engine = std::make_unique<Engine>(EngineConfig{assets.Dir(), 3});
        backend = std::make_unique<HeadlessBackend>(*engine);
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow("Beneath", error)) << error;
        Find("Canvas/Button")->GetComponent<Button>()->onClick.AddListener([this] { ++beneath; });
        backend->Step();
    }
    void TearDown() override {
        // The backend was built on a reference to the engine, so it has to go first.
        backend.reset();
        engine.reset();
    }
    // A rewarded advert of 5 s, closable after 3, played as viewer says.
    std::shared_ptr<Heard> Show(ViewerAction viewer) {
        AdsConfig c = AdsConfig::Headless();
        c.viewer = viewer;
        // Configured before the show, so that the overlay starts under this viewer action.
        Simulation::Configure(c);
        AdShowing ad;
        ad.kind = AdKind::Rewarded;
        ad.name = "zg-app-pub-0000000000000000/0000000002";
        std::shared_ptr<Heard> heard = std::make_shared<Heard>(Time::realtimeSinceStartup());
        overlay.Show(ad, heard);
        return heard;
    }
    // Looks through the active scene and then the persistent one, where an overlay kept across
    // loads can be found. The part before the first slash must name a root, and the rest is looked
    // up below it: "AdOverlay/Close" is the root AdOverlay and its child Close. Roots already
    // being destroyed are skipped, so an overlay on its way out counts as gone.
    GameObject* Find(const std::string& path) {
        const size_t slash = path.find('/');
        for (const Scene* scene : {&engine->activeScene(), &engine->persistentScene()})
            for (GameObject* root : scene->GetRootGameObjects())
                if (root->name == path.substr(0, slash) && !root->IsDestroying()) {
                    if (slash == std::string::npos) return root;
                    if (Transform* t = root->transform().Find(path.substr(slash + 1)))
                        return &t->gameObject();
                }
        return nullptr;
    }
    bool Up() { return Find("AdOverlay") != nullptr; }
    // Also false when there is no overlay at all, so a test that expects false should check Up()
    // as well.
    bool Closable() {
        GameObject* close = Find("AdOverlay/Close");
        return close && close->activeInHierarchy();
    }
    void RunUntil(double seconds) {
        // Counts from start, which a test must set just before its show. The small margin keeps
        // rounding in the summed steps from costing one step too many; a time already past returns
        // at once.
        while (Time::realtimeSinceStartup() < start + seconds - 1e-9)
            backend->Step();
    }

    test::ScopedStore store;
    test::TestAssets assets;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<HeadlessBackend> backend;
    // A member of the fixture and not of the engine: TearDown frees the engine before this object
    // is destroyed.
    AdOverlay overlay;
    double start = 0;
    int beneath = 0;
};

TEST_F(AdOverlayTest, ThePlayersCloseEndsTheAdvertAndOnlyAfterItsEndHasItCompleted) {
    struct Case {
        const char* what;
        double closeAt; // 0: never pressed
        KeyCode key;    // None: the close button tapped
        std::vector<std::string> heard;
    };
    // The advert ends at 5 s and may be closed from 3 s, so 3.1 gives a close without "completed"
    // and 6 gives both. With no press at all the overlay closes itself at 20 s, and the advert
    // still counts as completed.
    const Case cases[] = {
        {"closed as soon as it may be", 3.1, KeyCode::None, {"opened@0", "closed@3"}},
        {"closed after the end", 6, KeyCode::None, {"opened@0", "completed@5", "closed@6"}},
        {"walked away from the end card", 0, KeyCode::None, {"opened@0", "completed@5", "closed@20"}},
        {"closed with Escape", 3.1, KeyCode::Escape, {"opened@0", "closed@3"}},
        {"closed with the back key", 6, KeyCode::Back, {"opened@0", "completed@5", "closed@6"}},
    };
    // Press and release go into separate steps, so the key is held for one whole step before it
    // comes up.
    const auto press = [this](KeyCode key) {
        engine->core().input().Push(detail::InputEvent::Key(key, true));
        backend->Step();
        engine->core().input().Push(detail::InputEvent::Key(key, false));
        backend->Step();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start = Time::realtimeSinceStartup();
        std::shared_ptr<Heard> heard = Show(ViewerAction::Player);
        backend->Step();
        EXPECT_TRUE(Up());
        EXPECT_TRUE(AdOverlay::Up());
        RunUntil(2.9);
        EXPECT_FALSE(Closable()) << "not before closableAfter";
        // The same key is tried twice: here, before 3 s, it must do nothing, and after closeAt it
        // must close.
        if (c.key != KeyCode::None) {
            press(c.key);
            EXPECT_TRUE(Up()) << "the key is no way out before the close button shows";
        }
        if (c.closeAt > 0) {
            RunUntil(c.closeAt);
            ASSERT_TRUE(Closable());
            if (c.key == KeyCode::None)
                EXPECT_TRUE(backend->Tap("AdOverlay/Close"));
            else
                press(c.key);
        }
        // Later than the 20 s of the abandoned end card, so one waiting time fits all rows. It
        // also shows that nothing more is heard once an advert has been closed.
        RunUntil(21);
        EXPECT_EQ(heard->events, c.heard);
        EXPECT_FALSE(Up());
        EXPECT_FALSE(AdOverlay::Up());
    }
}

TEST_F(AdOverlayTest, WhileUpItTakesEveryPressAndSelectsNothingBeneathEvenAcrossASceneLoad) {
    start = Time::realtimeSinceStartup();
    Show(ViewerAction::Player);
    backend->Step();
    // The tap itself succeeds, as a press was made where the button is. That the overlay took it
    // shows in the counter, which stays 0.
    EXPECT_TRUE(backend->Tap("Canvas/Button"));
    EXPECT_EQ(beneath, 0);
    ASSERT_NE(EventSystem::current()->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject()->name, "Backdrop")
        << "a control beneath would read as pressed";
    std::string error;
    // The new scene holds nothing but an event system, so an AdOverlay found after the load can
    // only be the one that was kept.
    ASSERT_TRUE(engine->LoadSceneNow("Next", error)) << error;
    backend->Step();
    EXPECT_TRUE(Up()) << "kept across the load";
    RunUntil(4);
    EXPECT_TRUE(backend->Tap("AdOverlay/Close"));
    backend->Step();
    EXPECT_FALSE(Up());
    ASSERT_TRUE(engine->LoadSceneNow("Beneath", error)) << error;
    // The load made a new Button, so the listener has to be added again. The tap that follows is
    // the counter-check: with the overlay gone the same press counts, so the 0 above was the
    // overlay's doing.
    Find("Canvas/Button")->GetComponent<Button>()->onClick.AddListener([this] { ++beneath; });
    backend->Step();
    EXPECT_TRUE(backend->Tap("Canvas/Button"));
    EXPECT_EQ(beneath, 1);
}

TEST_F(AdOverlayTest, FollowingAScriptTheNetworkHearsTheScriptAndTheOverlayOnlyShowsIt) {
    struct Case {
        ViewerAction viewer;
        std::vector<std::string> heard; // as soon as shown
        double downAt;                  // when the overlay goes; 0: never up
    };
    // Times here are those passed to the network, not when it is told: "completed@5" is already
    // there when Show returns, before the clock has moved. With Never the network hears of no end,
    // yet the overlay still goes at 5 s. With Fail it does not come up at all.
    const Case cases[] = {
        {ViewerAction::Watch, {"opened@0", "completed@5", "closed@5"}, 5},
        {ViewerAction::Leave, {"opened@0", "closed@2"}, 2},
        {ViewerAction::Never, {"opened@0"}, 5},
        {ViewerAction::Fail, {"failed@0"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heard.front());
        start = Time::realtimeSinceStartup();
        std::shared_ptr<Heard> heard = Show(c.viewer);
        EXPECT_EQ(heard->events, c.heard);
        backend->Step();
        EXPECT_EQ(Up(), c.downAt > 0);
        if (c.downAt > 0) {
            // Looks 0.1 s before and after the expected moment, which pins it without depending on
            // the exact step.
            RunUntil(c.downAt - 0.1);
            EXPECT_TRUE(Up());
            RunUntil(c.downAt + 0.1);
            EXPECT_FALSE(Up());
        }
        EXPECT_EQ(heard->events, c.heard) << "the overlay adds nothing";
    }
}

TEST_F(AdOverlayTest, ItSpeaksTheGamesLanguageAndAnInterstitialCountsDownOnlyToItsClose) {
    // The device language is static state shared with other tests, so it is kept here and put back
    // at the end.
    const SystemLanguage before = Application::systemLanguage();
    Application::SetSystemLanguage(SystemLanguage::English);
    AdsConfig c = AdsConfig::Headless();
    c.viewer = ViewerAction::Player;
    Simulation::Configure(c);
    const auto text = [this](const char* path) {
        GameObject* o = Find(std::string("AdOverlay/") + path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        // "(none)" differs from "", so the check for an empty Status cannot pass just because the
        // object is missing.
        return t ? t->text : std::string("(none)");
    };
    bool chinese = true;
    // The callback reads the variable by reference, so changing it between shows changes the
    // answer. The device is set to English, so the Chinese round proves that the game's answer
    // comes first.
    AdOverlay game([&chinese] { return chinese; });
    for (const bool asked : {true, false}) {
        chinese = asked;
        start = Time::realtimeSinceStartup();
        AdShowing ad; // an interstitial of 5 s, closable after 3
        ad.name = "zg-app-pub-0000000000000000/0000000001";
        game.Show(ad, std::make_shared<Heard>(start));
        backend->Step();
        EXPECT_EQ(text("Video/Kind"), asked ? "插屏广告" : "Interstitial");
        EXPECT_EQ(text("Badge/Text"), asked ? "广告" : "Ad");
        EXPECT_EQ(text("Timer/Text"), "3") << "the seconds until it may be closed";
        EXPECT_EQ(text("Status"), "") << "and no second countdown";
        RunUntil(1.5);
        // At 1.5 s another 1.5 s remain of the 3, and the display reads 2: the rest is not rounded
        // down.
        EXPECT_EQ(text("Timer/Text"), "2");
        RunUntil(3.1);
        ASSERT_TRUE(Closable());
        EXPECT_TRUE(backend->Tap("AdOverlay/Close"));
        backend->Step();
        EXPECT_FALSE(Up());
    }
    // The game silent, the device speaks.
    Application::SetSystemLanguage(SystemLanguage::ChineseSimplified);
    AdShowing ad;
    ad.name = "zg-app-pub-0000000000000000/0000000001";
    // Built without a callback, so the language can come only from the device.
    AdOverlay device;
    device.Show(ad, std::make_shared<Heard>(Time::realtimeSinceStartup()));
    backend->Step();
    EXPECT_EQ(text("Video/Kind"), "插屏广告");
    Application::SetSystemLanguage(before);
}

} // namespace
} // namespace zg::sdk
