/*
 * Checks how the guard scene fills with zombies: the timed spawner, its cap by level, the count it
 * stores, and the initial spawner that reads this count at the next start. The two are linked
 * through the ZombiesCount preference, so tests set it before StartEngine. A stored 0 keeps the
 * initial spawner from adding zombies, which leaves the timed one to be watched alone. Tests that
 * start several engines call TearDown between them.
 */
#include "BattleFixture.h"

#include "engine/PlayerPrefs.h"
#include "game/Scripts/Game/Guard/GuardZombieCreate.h"

#include <algorithm>

namespace zg::test {
namespace {

class GuardSpawnTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Zombies that stand where they were made, so positions can be checked.
        assets.Write("prefabs/zombie.json", R"({"name": "zombie", "position": [0, 0.5, 0], "components": [
            {"type": "ZombieData", "Speed": 0}, {"type": "ShotLog", "label": "zombie"}]})");
        // Child positions are relative to the spawner at x = 1, so Born lies at world x = 3 and
        // Init at (1, 0, 5). The scales serve as half-extents: Born's 3 lets zombies appear from x
        // = 0 to x = 6.
        assets.Write("scenes/Main.json", R"({"objects": [
            {"name": "PrefabList", "components": [{"type": "GuardPrefabList", "Zombies": ["zombie"]}]},
            {"name": "Spawner", "position": [1, 0, 0], "components": [{"type": "GuardZombieCreate"}], "children": [
              {"name": "Born", "position": [2, 0, 12], "scale": [3, 1, 1]},
              {"name": "Zombies"},
              {"name": "Init", "position": [0, 0, 5], "scale": [2, 1, 4], "components": [{"type": "GuardZombieInit"}]}]}]})");
    }
    // Looked up afresh on each call, because a restarted engine has a new spawner and container.
    Transform* Container() { return GuardZombieCreate::Inst->GetZombies(); }
};

TEST_F(GuardSpawnTest, TheContainerNeverHoldsMoreThanTheLevelsCap) {
    struct Case {
        int32_t level, cap;
    };
    // The cap is ten per level plus one and stops growing at 101: level 1 gives 11, level 10 gives
    // 101, and level 14 gives 101 instead of 141.
    for (const Case& c : {Case{1, 11}, Case{10, 101}, Case{14, 101}}) {
        SCOPED_TRACE(c.level);
        PlayerPrefs::SetInt("Level", c.level);
        PlayerPrefs::SetInt("ZombiesCount", 0);
        StartEngine("Main");
        backend->Step();
        int most = 0;
        // Half a second is the longest interval between spawns, so this leaves time for about five
        // more than the cap: 8 s for a cap of 11.
        const double until = Time::timeAsDouble() + 0.5 * (c.cap + 5);
        while (Time::timeAsDouble() < until) {
            backend->Step();
            most = std::max(most, Container()->childCount());
        }
        EXPECT_EQ(most, c.cap);
        EXPECT_EQ(PlayerPrefs::GetInt("ZombiesCount"), std::min(c.cap, 20));
        // GoogleTest runs TearDown once more after the test body, so it has to bear being called
        // twice.
        TearDown();
    }
}

TEST_F(GuardSpawnTest, SpawnsComeAtRandomIntervalsOnTheLineAndStopWhilePaused) {
    PlayerPrefs::SetInt("Level", 10);
    PlayerPrefs::SetInt("ZombiesCount", 0);
    StartEngine("Main");
    RunUntil(10.0);
    std::vector<Spawned> made = Spawns("zombie");
    ASSERT_GT(made.size(), 19u);
    // Both starting values lie outside the expected 0.25 to 0.5 s, so the first gap replaces them.
    double shortest = 1, longest = 0;
    for (size_t i = 1; i < made.size(); ++i) {
        shortest = std::min(shortest, made[i].time - made[i - 1].time);
        longest = std::max(longest, made[i].time - made[i - 1].time);
    }
    EXPECT_GE(shortest, 0.25 - 1e-6);
    EXPECT_LE(longest, 0.5 + Time::fixedDeltaTime + 1e-6) << "at the first fixed step once the time has come";
    EXPECT_LT(shortest + 0.1, longest) << "the intervals vary";
    for (const Spawned& s : made) {
        Vector3 at = s.object->transform().position();
        EXPECT_GE(at.x, 3.f - 3.f);
        EXPECT_LE(at.x, 3.f + 3.f);
        EXPECT_EQ(at.y, 0.5f) << "the template's own height";
        EXPECT_EQ(at.z, 12.f);
        EXPECT_EQ(s.object->transform().parent(), Container());
    }

    Time::timeScale = 0.f;
    const size_t count = Spawns("zombie").size();
    // These 300 frames are five seconds of real time, enough for about ten spawns if the spawner
    // ignored the pause.
    backend->Step(300);
    EXPECT_EQ(Spawns("zombie").size(), count);
}

TEST_F(GuardSpawnTest, TheStoredCountFollowsTheZombiesPresentCappedAtTwenty) {
    PlayerPrefs::SetInt("Level", 10);
    PlayerPrefs::SetInt("ZombiesCount", 0);
    StartEngine("Main");
    backend->Step();
    for (int i = 0; i < 34; ++i)
        GameObject::Create("zombie")->transform().SetParent(Container());
    // With 34 placed by hand, the spawner itself has to add the next one; the stored count is then
    // 20, not 35.
    while (Container()->childCount() < 35)
        backend->Step();
    EXPECT_EQ(PlayerPrefs::GetInt("ZombiesCount"), 20);

    // A destroyed zombie leaves the container during the next step, hence the step inside the
    // loop. One goes per frame while the spawner adds at most about four a second, so the loop
    // does reach zero.
    while (Container()->childCount() > 0)
        Destroy(&Container()->GetChild(0)->gameObject()), backend->Step();
    while (Container()->childCount() < 3)
        backend->Step();
    EXPECT_EQ(PlayerPrefs::GetInt("ZombiesCount"), 3);
}

TEST_F(GuardSpawnTest, TheInitialSpawnerMakesAboutHalfTheStoredCountOverItsArea) {
    // Nothing stored: two attempts, each a coin toss.
    int fewest = 3, most = -1;
    // Fixed seeds make the tosses repeatable. Among the twelve starts there must be one where both
    // attempts succeed and one where at least one fails.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        StartEngine("Main", seed);
        backend->Step(); // the start handlers; no fixed step yet
        fewest = std::min(fewest, Container()->childCount());
        most = std::max(most, Container()->childCount());
        TearDown();
    }
    EXPECT_EQ(most, 2);
    EXPECT_LT(fewest, 2);

    PlayerPrefs::SetInt("ZombiesCount", 20);
    StartEngine("Main");
    backend->Step();
    // Twenty coin tosses average 10, and the chance of 2 or fewer or 18 or more is about 0.04
    // percent.
    EXPECT_GE(Container()->childCount(), 3);
    EXPECT_LE(Container()->childCount(), 17);
    for (Transform* z : Container()->children()) {
        // The area: centre (1, _, 5), half-extents 2 by 4.
        EXPECT_LE(std::abs(z->position().x - 1.f), 2.f);
        EXPECT_LE(std::abs(z->position().z - 5.f), 4.f);
        EXPECT_EQ(z->position().y, 0.5f);
    }
}

TEST_F(GuardSpawnTest, AStoredCountOutsideWhatTheSpawnerWritesIsClampedWithAWarning) {
    // Only 0..20 is ever written; a damaged store must not fill the scene or run it out of memory.
    struct Case {
        int32_t stored, most;
    };
    for (const Case& c : {Case{-5, 0}, Case{100000, 20}, Case{2147483647, 20}}) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::SetInt("ZombiesCount", c.stored);
        // The capture has to exist before the engine starts, since the warning is logged while the
        // scene starts up.
        LogCapture log;
        StartEngine("Main");
        backend->Step();
        EXPECT_LE(Container()->childCount(), c.most);
        const std::string warning =
            "ZombiesCount " + std::to_string(c.stored) + " is outside 0..20; using " + std::to_string(c.most);
        EXPECT_EQ(log.Count(LogLevel::Warning, warning), 1);
        TearDown();
    }
}

TEST_F(GuardSpawnTest, AHugeStoredLevelStillCapsTheContainerAtOneHundredAndOne) {
    // Ten times this level does not fit 32 bits.
    PlayerPrefs::SetInt("Level", 214748365);
    PlayerPrefs::SetInt("ZombiesCount", 0);
    StartEngine("Main");
    backend->Step();
    for (int i = 0; i < 100; ++i)
        GameObject::Create("zombie")->transform().SetParent(Container());
    // At least five spawn intervals pass in three seconds, yet just one zombie may join the 100
    // already there.
    backend->RunSeconds(3);
    EXPECT_EQ(Container()->childCount(), 101);
}

} // namespace
} // namespace zg::test
