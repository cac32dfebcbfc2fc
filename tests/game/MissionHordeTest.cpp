/*
 * Drives the zombies of the end fight inside a running mission. One test calls ArriveEnd directly,
 * destroys each zombie as it shows up under the zombie node and steps until GameUI reports an end
 * state; the other puts a single walker under that node and lets it hunt a squad of three.
 */
#include "MissionFixture.h"

#include "game/Scripts/Game/Mission/MissionZombieAI.h"

namespace zg::test {
namespace {

using MissionHordeTest = MissionTest;

struct HordeCase {
    int32_t level;
    int made;
};

TEST_F(MissionHordeTest, TheHordeGrowsWithTheLevelAndTheLevelIsWonOnlyOnceTheLastOfItIsDead) {
    for (const HordeCase& c : {HordeCase{1, 1}, HordeCase{5, 2}, HordeCase{7, 4}, HordeCase{11, 10}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        PlayerPrefs::SetInt("Level", c.level);
        Begin();
        GoLive();
        LogCapture log;
        Control().ArriveEnd();
        Transform* zombies = MissionZombieCreate::Inst->GetZombies();
        int made = 0;
        // Every zombie is shot the moment it appears; the win still waits for the last.
        for (int frame = 0; frame < 60 * 15 && GameUI::Inst->EndState == -1; ++frame) {
            for (Transform* z : zombies->children()) {
                // A zombie marked for destruction in an earlier frame can still be listed here,
                // and counting it again would spoil the total.
                if (z->gameObject().IsDestroying()) continue;
                ++made;
                EXPECT_NEAR(z->position().z, 50.f, 0.05f)
                    << "on the end segment's line, a frame's walk from it";
                EXPECT_LE(std::fabs(z->position().x - 1.f), 2.f + 1e-4f);
                EXPECT_EQ(GameUI::Inst->EndState, -1) << "zombie " << made << " is not the last of it";
                Destroy(&z->gameObject());
            }
            backend->Step();
        }
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(GameUI::Inst->EndState, 1);
        EXPECT_EQ(log.Count(LogLevel::Info, "Create Zombies 0"), 1);
        EXPECT_EQ(log.Count(LogLevel::Info, "Gameover True"), 1);
    }
}

TEST_F(MissionHordeTest,
       AZombieRunsAtTwiceItsPaceForTheNearestSoldierTheEarlierOfEqualsAndKillsWhatItTouches) {
    Begin();
    AddToSquad(2);
    backend->Step(3);
    // Places of a squad of three: (0, -0.8), (-0.4, -0.4) and (0, -0.4); between the last two.
    GameObject* zombie = Instantiate(PrefabNamed("walker"), Vector3(-0.2f, 0, 6), Math::Identity);
    zombie->transform().SetParent(MissionZombieCreate::Inst->GetZombies());
    MissionZombieAI* ai = zombie->AddComponent<MissionZombieAI>();
    const Ref<GameObject> zombieStays = zombie;
    backend->Step(2);
    EXPECT_EQ(ai->Speed, 2.f);
    // Soldiers 1 and 2 are equally far from x -0.2, and soldier 0 stands 0.4 further back, so the
    // tie must go to the lower child index.
    EXPECT_EQ(ai->Target, Squad().GetChild(1)->position());
    // About 6.4 units separate them at the start, so at 2 units a second contact comes after
    // roughly 3.2 of the 4 seconds.
    RunUntil(Time::timeAsDouble() + 4.0);
    EXPECT_LT(Squad().childCount(), 3);
    EXPECT_FALSE(Spawns("Dead").empty());
    EXPECT_TRUE(zombieStays) << "touching soldiers does not harm a zombie";
}

} // namespace
} // namespace zg::test
