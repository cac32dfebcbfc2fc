// The result screen: what each way out of it pays, where it goes and whether
// it asks for an interstitial, over the simulated ad networks; the pause while
// a rewarded advert plays, and an advert that closes after its scene is gone.

#include "ScreenFixture.h"

#include "engine/Button.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "game/Ads/Ad.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "sdk/Simulation.h"

namespace zg::test {
namespace {

UiNode ResultPanel(const std::string& name) {
    const std::string at = "Canvas/GameUI/" + name + "/";
    return {name,
            Full,
            R"({"type": "Image"}, {"type": "GameoverUI", "Reward": ")" + at + R"(Reward", "Restart": ")" +
                at + R"(Restart", "Main": ")" + at + R"(Main", "Coin": ")" + at + R"(Coin/Text"})",
            {
                {"Coin", Box(0, 200, 500, 150), "", {{"Text", Full, Label("")}}},
                {"Reward", Box(0, -100, 600, 180), Tappable},
                {"Restart", Box(0, -350, 600, 180), Tappable},
                {"Main", Box(0, -600, 400, 120), Tappable},
            },
            false};
}

class GameoverTest : public ScreenTest {
protected:
    void TearDown() override {
        ScreenTest::TearDown();
        sdk::Simulation::SetViewer(nullptr);
    }
    // The HUD with a result screen in both panels, the advert facade beside it,
    // the networks answering as settings say (over the headless defaults), and
    // the level already ended: won or failed at level 1.
    void EndLevel(bool win, const std::string& settings) {
        sdk::AdsConfig ads = sdk::AdsConfig::Headless();
        std::string error;
        ASSERT_TRUE(ads.Apply(settings, error)) << error;
        sdk::Simulation::Configure(ads);
        PlayerPrefs::SetInt("PrivacyPolicy", 1);
        UiNode hud = Hud();
        for (UiNode& part : hud.children)
            if (part.name == "GameWin" || part.name == "GameFail") part = ResultPanel(part.name);
        const UiNode canvas{"Canvas", "", R"({"type": "Canvas"})", {hud}};
        assets.Write("scenes/Hud.json",
                     R"({"objects": [)" + UiJson(canvas, "Canvas", {}) +
                         R"(, {"name": "EventSystem", "components": [{"type": "EventSystem"}]})"
                         R"(, {"name": "Ad", "components": [{"type": "Ad"}]}]})");
        assets.Write("scenes/GameGuard.json", R"({"objects": []})");
        StartEngine("Hud");
        // Long enough for both networks to load both kinds of advert.
        backend->RunSeconds(1);
        hud0 = GameUI::Inst;
        GameUI::Inst->Gameover(win);
        panel = win ? "Canvas/GameUI/GameWin/" : "Canvas/GameUI/GameFail/";
        backend->Step();
        log.Clear();
    }
    // The log lines since the end of the level that start with prefix.
    std::vector<std::string> LinesFrom(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const LogCapture::Line& l : log.Lines())
            if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text);
        return out;
    }
    // The scene of the ended level has gone (reloaded or left).
    bool Left() const { return !hud0; }

    LogCapture log;
    Ref<GameUI> hud0;
    std::string panel;
};

TEST_F(GameoverTest, EveryWayOutPaysAtMostOnceAndGoesOnAsTheLevelEnded) {
    const std::vector<std::string> restartLines = {"OnRestart   True", "OnRestart   False   True"};
    struct Case {
        const char* what;
        bool win;
        const char* settings;
        const char* button;
        int32_t paid;
        const char* scene; // "": the screen stays
        std::vector<std::string> logged;
        bool interstitial;
    };
    const Case cases[] = {
        {"restart after a win", true, "fill=1", "Restart", 464, "Hud", restartLines, true},
        {"triple reward after a win", true, "viewer=watch", "Reward", 1393, "Hud", {}, false},
        {"restart after a fail", false, "fill=1", "Restart", 123, "Hud", restartLines, true},
        {"triple reward after a fail", false, "viewer=watch", "Reward", 369, "Hud", {}, false},
        {"advert closed before its reward", true, "viewer=leave", "Reward", 464, "Hud", restartLines, true},
        {"no advert ready", true, "none", "Reward", 0, "", {}, false},
        {"home", true, "fill=1", "Main", 0, "GameGuard", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedStore fresh;
        EndLevel(c.win, c.settings);
        EXPECT_EQ(TextAt(panel + "Coin/Text"), c.win ? "464" : "123") << "the single reward";
        ASSERT_TRUE(Tap(panel + c.button));
        backend->RunSeconds(8);
        EXPECT_EQ(GameUI::GetCoin(), c.paid);
        EXPECT_EQ(engine->activeScene().name(), *c.scene ? c.scene : "Hud");
        EXPECT_EQ(Left(), *c.scene != '\0');
        EXPECT_EQ(LinesFrom("OnRestart"), c.logged);
        EXPECT_EQ(!LinesFrom("HandleAdOpened").empty(), c.interstitial);
        EXPECT_EQ(PlayerPrefs::GetInt("Level", 1), c.win ? 2 : 1) << "the next level after a win only";
        EXPECT_EQ(Time::timeScale, 1.f);
        TearDown();
    }
}

TEST_F(GameoverTest, TheGameStandsStillWhileTheRewardedAdvertPlaysAndItsButtonsTakeNoPress) {
    EndLevel(true, "viewer=watch,length=5");
    ASSERT_TRUE(Tap(panel + "Reward"));
    EXPECT_EQ(Time::timeScale, 0.f);
    for (const char* button : {"Restart", "Main", "Reward"})
        ASSERT_TRUE(Tap(panel + button));
    backend->RunSeconds(2);
    EXPECT_EQ(GameUI::GetCoin(), 0) << "nothing paid while the advert plays";
    EXPECT_FALSE(Left());
    EXPECT_EQ(Time::timeScale, 0.f);
    backend->RunSeconds(5);
    EXPECT_EQ(GameUI::GetCoin(), 1393);
    EXPECT_TRUE(Left());
    EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(GameoverTest, ASecondPressBeforeTheSceneChangesPaysNothing) {
    EndLevel(true, "fill=1");
    for (const char* button : {"Restart", "Restart", "Reward", "Main"})
        Find(panel + button)->GetComponent<Button>()->Press();
    backend->RunSeconds(8);
    EXPECT_EQ(GameUI::GetCoin(), 464);
    EXPECT_EQ(engine->activeScene().name(), "Hud");
    EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(GameoverTest, AnAdvertThatClosesAfterItsSceneIsGoneOnlyResumesTheGame) {
    EndLevel(true, "viewer=watch,length=5");
    ASSERT_TRUE(Tap(panel + "Reward"));
    SceneManager::LoadScene("GameGuard");
    backend->RunSeconds(8);
    EXPECT_EQ(engine->activeScene().name(), "GameGuard");
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_EQ(GameUI::GetCoin(), 0);
}

} // namespace
} // namespace zg::test
