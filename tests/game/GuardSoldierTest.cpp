/*
 * Checks when guard soldiers fire, what they aim at and when they stay idle, using one soldier
 * with a single muzzle and one with two. SetUp writes the prefabs and the scene as JSON; Begin
 * stores the unlock flags, starts the engine and fills in the soldier pointers, so it has to run
 * before a test touches them. Tests then place bare zombie objects by hand and step the engine.
 * Bullets and flashes carry a ShotLog, and the journal read through Spawns gives the object and
 * time of a shot.
 */
#include "BattleFixture.h"

#include "engine/Animator.h"
#include "engine/Math.h"
#include "engine/PlayerPrefs.h"
#include "game/Scripts/Game/Battle/FireFx.h"
#include "game/Scripts/Game/Battle/SoldierData.h"
#include "game/Scripts/Game/Guard/GuardSoliderAI.h"
#include "game/Scripts/Game/Guard/GuardZombieCreate.h"
#include "game/Scripts/Game/UI/AdsUI.h"

namespace zg::test {
namespace {

class GuardSoldierTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Bullets of speed 0 stay where they were fired, so a test can still compare their
        // position with the muzzle some frames later.
        assets.Write("prefabs/Round.json", R"({"name": "Round", "components": [
            {"type": "BulletData", "Speed": 0}, {"type": "ShotLog", "label": "bullet"}]})");
        assets.Write("prefabs/Flash.json", R"({"name": "Flash", "components": [
            {"type": "FireFx", "ShowTime": 0.3}, {"type": "ShotLog", "label": "flash"}]})");
        // Single has just a left fire point and sends one bullet at a time, while Double has both.
        // The Animator's idle flag is stored as false, so a true value seen later must come from
        // the soldier's activation.
        assets.Write("scenes/Main.json", R"({"objects": [
            {"name": "PrefabList", "components": [{"type": "GuardPrefabList", "FireFx": "Flash"}]},
            {"name": "Spawner", "components": [{"type": "GuardZombieCreate"}],
             "children": [{"name": "Born", "position": [0, 0, 20]}, {"name": "Zombies"}]},
            {"name": "Single", "position": [-2, 0, 0], "components": [
                {"type": "SoldierData", "Index": 0, "LeftFirePoint": "Single/Muzzle", "Bullet": "Round"},
                {"type": "GuardSoliderAI"},
                {"type": "Animator", "parameters": [{"name": "idle", "value": false}]}],
             "children": [{"name": "Muzzle", "position": [0, 1, 0.5]}]},
            {"name": "Double", "position": [2, 0, 0], "components": [
                {"type": "SoldierData", "Index": 1, "LeftFirePoint": "Double/L", "RightFirePoint": "Double/R",
                 "Bullet": "Round"},
                {"type": "GuardSoliderAI"}],
             "children": [{"name": "L", "position": [-0.2, 1, 0.5]}, {"name": "R", "position": [0.2, 1, 0.5]}]}]})");
    }
    // Soldiers unlocked as asked; the spawner is stopped after its start so the
    // test places every zombie itself.
    void Begin(bool singleUnlocked = true, bool doubleUnlocked = true) {
        // The locks go into the store before the engine starts, because a locked soldier is
        // already inactive once the scene is up.
        PlayerPrefs::SetInt("ItemLock0", singleUnlocked ? 1 : 0);
        PlayerPrefs::SetInt("ItemLock1", doubleUnlocked ? 1 : 0);
        StartEngine("Main");
        backend->Step();
        GuardZombieCreate::Inst->SetEnabled(false);
        single = Find("Single")->GetComponent<GuardSoliderAI>();
        twin = Find("Double")->GetComponent<GuardSoliderAI>();
    }
    Transform* AddZombie(const Vector3& at) {
        GameObject* z = GameObject::Create("zombie");
        // Being a child of this container is enough to become a target; the object needs no zombie
        // component.
        z->transform().SetParent(GuardZombieCreate::Inst->GetZombies());
        z->transform().SetPosition(at);
        return &z->transform();
    }
    // Steps until the journal holds n entries with label; false if that takes over 5 s.
    bool WaitFor(const std::string& label, size_t n) {
        // The limit counts game time. At a time scale of 0 that time stands still and the loop
        // would not end, so this must not be called while paused.
        const double limit = Time::timeAsDouble() + 5.0;
        while (Spawns(label).size() < n && Time::timeAsDouble() < limit)
            backend->Step();
        return Spawns(label).size() >= n;
    }
    GuardSoliderAI* single = nullptr;
    GuardSoliderAI* twin = nullptr;
};

struct IntervalCase {
    float fireTime;
    int32_t level;
    int32_t speedUp;
    double gap; // the first fixed step at or after the interval
};

TEST_F(GuardSoldierTest, AShotComesAtTheFirstStepAtOrAfterTheInterval) {
    Begin(true, false);
    AddZombie(Vector3(-2, 0, 10));
    SoldierData* data = single->GetComponent<SoldierData>();
    // From the base gap of 0.50 s, a running speed-up of 30 brings it down to 0.10 s, and ten
    // levels above the first shorten it to 0.46 s.
    for (const IntervalCase& c : {IntervalCase{0.5f, 1, 0, 0.50}, IntervalCase{0.5f, 1, 30, 0.10},
                                  IntervalCase{0.3f, 1, 0, 0.30}, IntervalCase{0.5f, 11, 0, 0.46}}) {
        SCOPED_TRACE(testing::Message() << c.fireTime << " level " << c.level << " speed-up " << c.speedUp);
        data->FireTime = c.fireTime;
        PlayerPrefs::SetInt("ItemLevel0", c.level);
        AdsUI::Countdown1 = c.speedUp;
        const size_t before = Spawns("bullet").size();
        // Three new shots are needed to get one gap timed wholly under this case's settings. With
        // before = 3 the gap is measured between indices 4 and 5.
        ASSERT_TRUE(WaitFor("bullet", before + 3));
        std::vector<Spawned> shots = Spawns("bullet");
        // The first of these was timed by the previous case's interval.
        EXPECT_NEAR(shots[before + 2].time - shots[before + 1].time, c.gap, 1e-4);
    }
}

TEST_F(GuardSoldierTest, BothFirePointsShootTwoBulletsWithFlashesTheSecondATenthLater) {
    Begin(false, true);
    // The zombie stands to the side: from the soldier at (2, 0, 0) the way is (3, 0, 12), about 14
    // degrees off straight ahead, so a bullet that kept the +z heading would fail the aim check.
    Transform* zombie = AddZombie(Vector3(5, 0, 12));
    ASSERT_TRUE(WaitFor("bullet", 2));
    std::vector<Spawned> bullets = Spawns("bullet");
    std::vector<Spawned> flashes = Spawns("flash");
    ASSERT_EQ(flashes.size(), 2u);
    // The second shot comes in the first frame after its 0.1 s delay has passed, which allows at
    // most one frame of 1/60 s on top.
    EXPECT_GE(bullets[1].time - bullets[0].time, 0.1 - 1e-6);
    EXPECT_LT(bullets[1].time - bullets[0].time, 0.1 + 1.0 / 60.0);
    const char* muzzles[] = {"Double/L", "Double/R"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(muzzles[i]);
        Transform& muzzle = Find(muzzles[i])->transform();
        Transform& bullet = bullets[static_cast<size_t>(i)].object->transform();
        EXPECT_LT(Math::Distance(bullet.position(), muzzle.position()), 1e-4f);
        EXPECT_EQ(bullet.parent()->gameObject().name, "Bullets");
        // The muzzles are at height 1 and the zombie at 0. Dropping y asks for a level flight
        // instead of one tilted towards the ground.
        Vector3 flat = zombie->position() - bullet.position();
        flat.y = 0;
        EXPECT_GT(glm::dot(bullet.forward(), glm::normalize(flat)), 1.f - 1e-5f) << "level, at the target";
        EXPECT_EQ(flashes[static_cast<size_t>(i)].object->GetComponent<FireFx>()->Target.Get(), &muzzle);
    }
}

TEST_F(GuardSoldierTest, TheDelayedSecondShotIsLostWhenTheSoldierIsDeactivated) {
    Begin(false, true);
    AddZombie(Vector3(2, 0, 12));
    ASSERT_TRUE(WaitFor("bullet", 1));
    // The first bullet has just appeared, so the 0.1 s delay of the second is still running. The
    // 0.3 s that follow would be ample for it to arrive.
    twin->gameObject().SetActive(false);
    RunUntil(Time::timeAsDouble() + 0.3);
    EXPECT_EQ(Spawns("bullet").size(), 1u);
}

TEST_F(GuardSoldierTest, TheNearestZombieIsTargetedTheEarlierOfEqualsAndKeptWhileItLives) {
    Begin(true, false);
    // Both 5 units from the soldier at (-2, 0, 0).
    Transform* first = AddZombie(Vector3(1, 0, 4));
    // Offsets of (3, 0, 4) and (-3, 0, 4) both measure sqrt(9 + 16) = 5, so the order of adding
    // alone separates the two.
    Transform* second = AddZombie(Vector3(-5, 0, 4));
    Transform* far = AddZombie(Vector3(-2, 0, 9));
    backend->Step(2);
    EXPECT_EQ(single->ShootTarget.Get(), first);
    ASSERT_TRUE(single->ShootPosition.has_value());
    EXPECT_EQ(*single->ShootPosition, first->position());
    EXPECT_GT(glm::dot(single->transform().forward(), glm::normalize(first->position() - Vector3(-2, 0, 0))),
              1.f - 1e-5f);

    Transform* nearer = AddZombie(Vector3(-2, 0, 2));
    backend->Step(2);
    EXPECT_EQ(single->ShootTarget.Get(), first) << "a living target is kept";

    Destroy(&first->gameObject());
    // The destroyed zombie goes away during a step, after which the soldier searches again.
    // Distance decides now: 2 units beats 5 and 9, although nearer was added last.
    backend->Step(3);
    EXPECT_EQ(single->ShootTarget.Get(), nearer);
    (void)second;
    (void)far;
}

TEST_F(GuardSoldierTest, WithoutZombiesASoldierNeitherTurnsNorFires) {
    Begin(true, false);
    const Quaternion turn = single->transform().rotation();
    backend->Step(120);
    EXPECT_TRUE(Spawns("bullet").empty());
    EXPECT_EQ(single->transform().rotation(), turn);
    EXPECT_FALSE(single->ShootTarget);
}

TEST_F(GuardSoldierTest, ALockedSoldierWaitsInactiveUntilActivatedThenFiresAtOnce) {
    Begin(false, false);
    EXPECT_FALSE(single->gameObject().activeSelf());
    AddZombie(Vector3(-2, 0, 10));
    backend->Step(120);
    // ActiveSoldier looks at the stored lock itself, so calling it before the unlock changes
    // nothing.
    single->ActiveSoldier();
    EXPECT_FALSE(single->gameObject().activeSelf()) << "still locked";

    PlayerPrefs::SetInt("ItemLock0", 1);
    single->ActiveSoldier();
    EXPECT_TRUE(single->gameObject().activeSelf());
    ASSERT_TRUE(single->Animator);
    EXPECT_TRUE(single->Animator->GetBool("idle"));
    const double activatedAt = Time::timeAsDouble();
    // The target has been waiting since before the activation, and the first shot does not sit out
    // a firing interval.
    backend->Step(2);
    std::vector<Spawned> shots = Spawns("bullet");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_LE(shots[0].time, activatedAt + Time::fixedDeltaTime + 1e-6) << "at the first fixed step";
}

} // namespace
} // namespace zg::test
