/*
 * Puts the HUD and the shop's panels under one canvas and boots them as the scene "Shop". SetUp
 * prepares the stored preference, the default advert settings and the scene files. StartShop then
 * applies a test's own settings, hands configuration and viewer to the simulation and starts the
 * engine last, so the scene's components meet networks that are already set up. Play can change
 * the viewer in the middle of a test, and TearDown takes it out again because the simulation is
 * reached through static calls and is not part of the fixture.
 */
#pragma once
// A home shop of the test's own, laid out so that every control can be tapped
// headless: the HUD, the roster with six items over six guard soldiers that
// only stand, the reward panel with its two offers, their countdowns and the
// fly-ad, the coin video button, and the advert facade over the simulated
// networks, whose adverts a scripted viewer plays.

#include "AdsFixture.h"
#include "ScreenFixture.h"

#include "engine/PlayerPrefs.h"
#include "engine/internal/EngineCore.h"
#include "engine/internal/UiWorld.h"
#include "game/Scripts/Game/UI/AdsUI.h"

#include <memory>
#include <string>

namespace zg::test {

// Six items of width 170 stand 180 apart: item 0 is centred at -450 and item 5 at 450, so the row
// runs from -535 to 535 and just fits the roster's width of 1080. BuyPlayer sits inside Lock, so
// its path is Lock/BuyPlayer and it goes when Lock is hidden.
inline UiNode RosterItem(int i) {
    return {"Item" + std::to_string(i),
            Box(-450 + i * 180, 0, 170, 300),
            Tappable,
            {
                {"txtName", Box(0, 110, 160, 40), Label("")},
                {"txtLV", Box(0, 60, 160, 40), Label("")},
                {"txtCoin", Box(0, 10, 160, 40), Label("")},
                {"Lock",
                 Full,
                 R"({"type": "Image"})",
                 {{"BuyPlayer", Box(0, -100, 160, 80), Tappable, {{"Text", Full, Label("")}}}}},
                {"Tip", Box(70, 140, 20, 20), R"({"type": "Image", "raycastTarget": false})"},
            }};
}

// Each countdown has the same rectangle as its offer, so the two overlap whenever both are active.
inline UiNode Shop() {
    // Filled before the return expression because the initialiser below copies it into Viewport;
    // items added later would not reach the scene.
    UiNode content{"Content", Full};
    for (int i = 0; i < 6; ++i)
        content.children.push_back(RosterItem(i));
    // AdsUI names its controls by full path, such as Canvas/Rewards/Reward0. Renaming or moving
    // the panel means changing this prefix as well.
    const std::string panel = "Canvas/Rewards/";
    const std::string offer = R"({"type": "Image"}, {"type": "Button"})";
    return {
        "Canvas",
        "",
        R"({"type": "Canvas"})",
        {
            Hud(),
            {"Roster",
             Box(0, -300, 1080, 320),
             R"({"type": "SoldiersUI", "Soldiers": "Soldiers"})",
             {{"Viewport", Full, "", {content}},
              {"Hint",
               Box(0, 200, 800, 80),
               R"({"type": "Image", "raycastTarget": false})",
               {{"Text", Full, Label("")}}}}},
            {"Rewards",
             Full,
             R"({"type": "AdsUI", "BtnFlyAd": ")" + panel + R"(BtnFlyAd", "Reward0": ")" + panel +
                 R"(Reward0", "RewardTime0": ")" + panel + R"(RewardTime0", "Reward1": ")" + panel +
                 R"(Reward1", "RewardTime1": ")" + panel + R"(RewardTime1"})",
             {
                 {"Reward0", Box(-300, 300, 150, 150), offer},
                 {"RewardTime0", Box(-300, 300, 150, 150), "", {{"txt", Full, Label("")}}},
                 {"Reward1", Box(-100, 300, 150, 150), offer},
                 {"RewardTime1", Box(-100, 300, 150, 150), "", {{"txt", Full, Label("")}}},
                 {"BtnFlyAd", Box(100, 300, 150, 150), offer, {{"txtCoin", Full, Label("")}}},
             }},
            {"Video",
             Full,
             R"({"type": "RewardedVideoUI", "BtnRewardAds": ["Canvas/Video/btnVideo"], "ChangeCoinText": "txtCoin"})",
             {{"btnVideo", Box(300, 300, 150, 150), offer, {{"txtCoin", Full, Label("")}}}}},
        }};
}

class ShopTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        PlayerPrefs::SetInt("PrivacyPolicy", 1);
        config = sdk::AdsConfig::Headless();
        std::string soldiers;
        // Makes S0 to S5 with Index 0 to 5, the same six that Shop() gives the roster. The two
        // loops have to keep the same count.
        for (int i = 0; i < 6; ++i)
            soldiers += std::string(i ? ", " : "") + R"({"name": "S)" + std::to_string(i) +
                        R"(", "components": [{"type": "SoldierData", "Index": )" + std::to_string(i) +
                        R"(}, {"type": "GuardSoliderAI"}]})";
        assets.Write("scenes/Shop.json",
                     R"({"objects": [)" + UiJson(Shop(), "Canvas", {}) +
                         R"(, {"name": "Soldiers", "children": [)" + soldiers +
                         R"(]}, {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
            {"name": "Ad", "components": [{"type": "Ad"}]}]})");
        assets.Write("scenes/Other.json", R"({"objects": []})");
    }
    void TearDown() override {
        ScreenTest::TearDown();
        // Without this the simulation would keep this test's script as the viewer for whichever
        // test comes next.
        sdk::Simulation::SetViewer(nullptr);
    }
    // The shop with the networks as settings say (over the headless defaults) and
    // every advert played as script says ("open@0 complete@5 close@5", seconds after the show).
    void StartShop(const std::string& script = "open@0 complete@5 close@5",
                   const std::string& settings = "") {
        std::string error;
        // Apply refuses an empty string, so "" has to mean the defaults here. A failed ASSERT
        // leaves only this function: the engine is then not started, although the calling test
        // carries on.
        if (!settings.empty()) {
            ASSERT_TRUE(config.Apply(settings, error)) << error;
        }
        sdk::Simulation::Configure(config);
        Play(script);
        StartEngine("Shop");
    }
    // From the next show on.
    void Play(const std::string& script) {
        // The fixture keeps its own reference, so a test can still ask the viewer about the
        // adverts it played.
        viewer = std::make_shared<ScriptedViewer>(script);
        sdk::Simulation::SetViewer(viewer);
    }
    void Run(double seconds) { backend->RunSeconds(seconds); }
    // A failure is recorded but does not stop the test, which goes on with the point as it stands,
    // (0, 0) to begin with.
    Vector2 PointOf(const std::string& path) {
        Vector2 at{0, 0};
        std::string error;
        EXPECT_TRUE(engine->core().ui().ScreenPointOf(path, at, error)) << error;
        return at;
    }
    // Item(2, "Lock/BuyPlayer") gives Canvas/Roster/Viewport/Content/Item2/Lock/BuyPlayer; without
    // a part the path ends at Item2, with no slash after it.
    static std::string Item(int i, const std::string& part = "") {
        return "Canvas/Roster/Viewport/Content/Item" + std::to_string(i) + (part.empty() ? "" : "/" + part);
    }

    sdk::AdsConfig config;
    std::shared_ptr<ScriptedViewer> viewer;
};

} // namespace zg::test
