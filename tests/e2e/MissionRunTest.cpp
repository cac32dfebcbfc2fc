// The level scene from its scene files, played through the pointer as players
// would. One who picks the better gate of each row and steers round the
// obstacles wins, in 30 to 60 seconds of game time; one who picks the worse
// gates, or runs into the obstacles, loses. Levels 1 to 5 meet every design at
// every place of the road; 11 and 20 bring the full horde.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/GameComponents.h"
#include "support/RoadPilot.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace zg::test {
namespace {

struct Played {
    int32_t endState = -1;
    int32_t largest = 0;
    double seconds = 0;
};

Played PlayLevel(int32_t level, uint32_t seed, RoadPilot::Gates gates, RoadPilot::Obstacles obstacles) {
    PlayerPrefs::SetInt("Level", level);
    // Answered at home: the level scene asks only on a first start.
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    Engine engine(EngineConfig{AssetsDir(), seed});
    std::string error;
    EXPECT_TRUE(engine.LoadSceneNow("GameMission", error)) << error;
    // The HUD that takes the end of the level, unless the scene brings its own.
    if (!GameUI::Inst) GameObject::Create("HUD")->AddComponent<GameUI>();
    HeadlessBackend backend(engine);
    RoadPilot pilot(engine, backend, gates, obstacles);
    Played played;
    played.endState = pilot.PlayToEnd();
    played.largest = pilot.largestSquad();
    played.seconds = Time::timeAsDouble();
    return played;
}

class MissionRunTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllComponents(); }
    ScopedStore store;
};

TEST_F(MissionRunTest, PickingTheBetterGatesAndSteeringRoundTheObstaclesWinsInHalfAMinuteToAMinute) {
    for (int32_t level : {1, 2, 3, 4, 5, 11, 20})
        for (uint32_t seed : {3u, 8u}) {
            SCOPED_TRACE(testing::Message() << "level " << level << " seed " << seed);
            const Played played =
                PlayLevel(level, seed, RoadPilot::Gates::Better, RoadPilot::Obstacles::Avoid);
            EXPECT_EQ(played.endState, 1);
            EXPECT_GT(played.largest, 10);
            EXPECT_GE(played.seconds, 30.0);
            EXPECT_LE(played.seconds, 60.0);
        }
}

TEST_F(MissionRunTest, PickingTheWorseGatesOrRunningIntoTheObstaclesLoses) {
    for (int32_t level : {1, 2, 3, 4, 5, 11})
        for (RoadPilot::Obstacles obstacles : {RoadPilot::Obstacles::Avoid, RoadPilot::Obstacles::Seek}) {
            const RoadPilot::Gates gates =
                obstacles == RoadPilot::Obstacles::Avoid ? RoadPilot::Gates::Worse : RoadPilot::Gates::Better;
            SCOPED_TRACE(testing::Message()
                         << "level " << level
                         << (gates == RoadPilot::Gates::Worse ? " picking the worse gates"
                                                              : " running into the obstacles"));
            EXPECT_EQ(PlayLevel(level, 3, gates, obstacles).endState, 0);
        }
}

} // namespace
} // namespace zg::test
