// A player's whole round on the real scene files, played by the autoplay's
// pilot: from a fresh store at home, through the privacy notice and the level
// button, down the road to the result screen and through its restart into the
// next level scene, at the level the store holds by then.

#include "autoplay/Autoplay.h"
#include "backends/headless/HeadlessBackend.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/GameComponents.h"
#include "sdk/Simulation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace zg::test {
namespace {

// Plays the round twice in one test, with the pilot steering round the obstacles and then into
// them, and compares each outcome with fixed figures. Each pass makes its own store, ad settings,
// engine and backend before the pilot, because the pilot works on both of the latter. One result
// record goes through level, restart and second level, so its values must be checked before the
// next call. The label is read through null checks, so a missing UI fails as an empty text, not a
// crash.
std::string LevelLabel() {
    GameUI* ui = GameUI::Inst.Get();
    Transform* lv = ui ? ui->transform().Find("Level/LV") : nullptr;
    Text* text = lv ? lv->gameObject().GetComponent<Text>() : nullptr;
    return text ? text->text : "";
}

TEST(AutoplayTest, AFreshStartWinsLevelOneOrLosesItInTheObstaclesAndTheRestartGoesOnAtTheStoredLevel) {
    struct Case {
        const char* what;
        RoadPilot::Obstacles obstacles;
        int32_t endState;
        int64_t paid;
        int32_t next;
    };
    const Case cases[] = {
        {"steering round the obstacles wins", RoadPilot::Obstacles::Avoid, 1, 464, 2},
        {"steering into the obstacles loses", RoadPilot::Obstacles::Seek, 0, 123, 1},
    };
    RegisterAllComponents();
    Application::SetSystemLanguage(SystemLanguage::English);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedStore fresh;
        sdk::Simulation::Configure(sdk::AdsConfig::Headless());
        Engine engine(EngineConfig{AssetsDir(), 3});
        HeadlessBackend backend(engine);
        std::string error;
        ASSERT_TRUE(engine.LoadSceneNow("GameGuard", error)) << error;
        Autoplay play(engine, backend);
        ASSERT_TRUE(play.StartAtHome(error)) << error;
        EXPECT_EQ(PlayerPrefs::GetInt("PrivacyPolicy", 0), 1) << "the notice was answered";
        EXPECT_EQ(LevelLabel(), "Level 1");

        Autoplay::Played played;
        ASSERT_TRUE(play.PlayLevel(played, RoadPilot::Gates::Better, c.obstacles, error)) << error;
        EXPECT_EQ(played.level, 1);
        EXPECT_EQ(played.designs, "1-2-3-4-0");
        EXPECT_EQ(played.endState, c.endState);
        // Both sides are truth values, so this line and the next check each case in both
        // directions: a win needs survivors and the whole horde killed, a loss needs no soldiers
        // and at least one zombie left.
        EXPECT_EQ(played.soldiersAtEnd > 0, c.endState == 1);
        EXPECT_EQ(played.zombiesKilled == played.horde, c.endState == 1);

        ASSERT_TRUE(play.Restart(played, error)) << error;
        EXPECT_EQ(played.resultCoins, c.paid);
        EXPECT_EQ(engine.activeScene().name(), "GameMission");
        // The default of 1 lets the lost case pass whether the store holds level 1 or has no such
        // key yet.
        EXPECT_EQ(PlayerPrefs::GetInt("Level", 1), c.next);
        backend.Step();
        EXPECT_EQ(LevelLabel(), "Level " + std::to_string(c.next));
        ASSERT_TRUE(play.PlayLevel(played, RoadPilot::Gates::Better, RoadPilot::Obstacles::Avoid, error))
            << error;
        EXPECT_EQ(played.level, c.next);
        // Level 2 runs the same five designs moved on by one; after a loss level 1 repeats its own
        // order.
        EXPECT_EQ(played.designs, c.next == 2 ? "2-3-4-0-1" : "1-2-3-4-0");
    }
}

} // namespace
} // namespace zg::test
