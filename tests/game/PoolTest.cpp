/*
 * Spawns, parks and respawns prefab copies and checks which object comes back, under which name
 * and in which state. A returned pointer tells a reused copy from a new one, and the number in a
 * copy's name tells how many its pool has made so far. Most tests follow one path: start an
 * engine, look up a template, Spawn, Despawn, Spawn again. The rest check what ends a pool or a
 * copy, namely a scene change, Clear, a new engine, and the timers of BattlePoolDespawn and
 * ExistTime.
 */
#include "BattleFixture.h"

#include "game/Scripts/Common/ExistTime.h"
#include "game/Scripts/Game/Common/BattlePool.h"
#include "game/Scripts/Game/Common/TempPools.h"

namespace zg::test {
namespace {

class PoolTest : public BattleTest {
protected:
    // Bullet has a position away from the origin, so a copy left at zero would be noticed, and a
    // ShotLog, through which Spawns("bullet") counts activations. The scene Next holds no pools or
    // groups, so what is found there after a load was made anew.
    void SetUp() override {
        BattleTest::SetUp();
        assets.Write("prefabs/Bullet.json", R"({"name": "Bullet", "position": [1, 2, 3],
            "components": [{"type": "ShotLog", "label": "bullet"}]})");
        assets.Write("prefabs/Bomb.json", R"({"name": "Bomb"})");
        assets.Write("scenes/Next.json", R"({"objects": [{"name": "Other"}]})");
    }
};

TEST_F(PoolTest, CopiesAreNumberedPerTemplateAndTheLastParkedIsReusedActive) {
    StartEngine();
    const Prefab* bullet = PrefabNamed("Bullet");
    const Prefab* bomb = PrefabNamed("Bomb");
    GameObject* first = BattlePool::Spawn(bullet);
    GameObject* second = BattlePool::Spawn(bullet);
    EXPECT_EQ(first->name, "Bullet (1)");
    EXPECT_EQ(second->name, "Bullet (2)");
    EXPECT_EQ(first->transform().position(), Vector3(1, 2, 3)) << "at the template's own place";
    EXPECT_EQ(first->transform().parent(), nullptr);

    BattlePool::Despawn(second);
    EXPECT_FALSE(second->activeSelf());
    GameObject* other = BattlePool::Spawn(bomb);
    EXPECT_NE(other, second) << "another template never gets this pool's copy";
    EXPECT_EQ(other->name, "Bomb (1)");

    // The second copy is the one Bullet parked, so this call has to return it. The count of three
    // activations is two new copies plus this reuse, and must be read before the next Spawn adds a
    // fourth. That one finds nothing parked and is numbered 3, because numbers count copies made,
    // not calls.
    EXPECT_EQ(BattlePool::Spawn(bullet), second);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(Spawns("bullet").size(), 3u) << "a reused copy runs its activation again";
    EXPECT_EQ(BattlePool::Spawn(bullet)->name, "Bullet (3)");
}

TEST_F(PoolTest, ParkingACopyTwiceStillHandsItOutOnce) {
    StartEngine();
    const Prefab* bullet = PrefabNamed("Bullet");
    GameObject* copy = BattlePool::Spawn(bullet);
    BattlePool::Despawn(copy);
    BattlePool::Despawn(copy);
    EXPECT_EQ(BattlePool::Spawn(bullet), copy);
    // Had the second Despawn parked the copy again, this call would give two holders the same live
    // object.
    EXPECT_NE(BattlePool::Spawn(bullet), copy);
}

TEST_F(PoolTest, AfterASceneChangeTheNumberingGoesOnAndTheGroupsComeBack) {
    StartEngine();
    const Prefab* bullet = PrefabNamed("Bullet");
    Transform* bullets = TempPools::GetPool("Bullets");
    EXPECT_EQ(TempPools::GetPool("Bullets"), bullets);
    ASSERT_NE(bullets->parent(), nullptr);
    EXPECT_EQ(bullets->parent(), TempPools::GetRoot());
    EXPECT_EQ(TempPools::GetRoot()->gameObject().name, "TempPools");
    EXPECT_EQ(TempPools::GetRoot()->parent(), nullptr);

    // Copies moved under a group belong to the scene and go with it, while the pool still has them
    // parked. After the load Spawn has to pass over six dead entries and make a new copy, number 7
    // because six were made before.
    std::vector<GameObject*> made;
    for (int i = 0; i < 6; ++i) {
        made.push_back(BattlePool::Spawn(bullet));
        made.back()->transform().SetParent(TempPools::GetPool("Bullets"));
    }
    for (GameObject* copy : made)
        BattlePool::Despawn(copy);
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Next", error)) << error;

    GameObject* fresh = BattlePool::Spawn(bullet);
    EXPECT_EQ(fresh->name, "Bullet (7)") << "the parked copies died with their scene";
    Transform* again = TempPools::GetPool("Bullets");
    ASSERT_NE(again, nullptr);
    // The earlier pointer belongs to the unloaded scene, so the new group is recognised by its
    // scene and parent instead.
    EXPECT_EQ(again->gameObject().scene(), &engine->activeScene());
    EXPECT_EQ(again->parent(), TempPools::GetRoot());
}

TEST_F(PoolTest, ACopyMadeBeforeClearGoesBackToItsOldPool) {
    StartEngine();
    const Prefab* bullet = PrefabNamed("Bullet");
    GameObject* old = BattlePool::Spawn(bullet);
    BattlePool::Clear();
    EXPECT_EQ(BattlePool::Spawn(bullet)->name, "Bullet (1)") << "a new pool numbers from 1";
    LogCapture log;
    // The copy was out when its pool was cleared. It is still known as a pool's copy, so it is
    // switched off without the log line and destruction that an unpooled object gets.
    BattlePool::Despawn(old);
    EXPECT_FALSE(old->activeSelf());
    EXPECT_FALSE(old->IsDestroying());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_NE(BattlePool::Spawn(bullet), old) << "the old pool is not the new one";
}

TEST_F(PoolTest, TheNextEngineInTheProcessStartsWithNoPools) {
    StartEngine();
    // Two copies are made first, so a count carried over into the next engine would show as number
    // 3.
    EXPECT_EQ(BattlePool::Spawn(PrefabNamed("Bullet"))->name, "Bullet (1)");
    EXPECT_EQ(BattlePool::Spawn(PrefabNamed("Bullet"))->name, "Bullet (2)");
    TearDown();
    StartEngine();
    EXPECT_EQ(BattlePool::Spawn(PrefabNamed("Bullet"))->name, "Bullet (1)");
}

TEST_F(PoolTest, DespawnOfAnObjectNoPoolMadeLogsAndDestroysIt) {
    StartEngine();
    // A Ref turns empty when its object dies, which makes the destruction visible one frame after
    // the call.
    Ref<GameObject> zombie = GameObject::Create("Zombie");
    LogCapture log;
    BattlePool::Despawn(zombie.Get());
    EXPECT_TRUE(
        log.Contains(LogLevel::Info, "Object 'Zombie' wasn't spawned from a pool. Destroying it instead."));
    backend->Step();
    EXPECT_FALSE(zombie);
}

TEST_F(PoolTest, PreloadParksTheCopiesUnderTheParentLastOnTop) {
    StartEngine();
    const Prefab* bullet = PrefabNamed("Bullet");
    Transform* parent = &GameObject::Create("Parked")->transform();
    BattlePool::Preload(bullet, 3, parent);
    ASSERT_EQ(parent->childCount(), 3);
    for (Transform* child : parent->children())
        EXPECT_FALSE(child->gameObject().activeSelf());
    // Copies 1, 2 and 3 were parked in that order, so the first to leave is number 3. It stays
    // under the parent, which is why the child count below is still 3.
    EXPECT_EQ(BattlePool::Spawn(bullet)->name, "Bullet (3)");
    BattlePool::Preload(bullet, 2, parent);
    EXPECT_EQ(parent->childCount(), 3) << "a template that has a pool is not preloaded again";
}

TEST_F(PoolTest, TimedDespawnReturnsAtTheFirstStepPastItsTimeAndNotWhilePaused) {
    assets.Write("prefabs/Fx.json", R"({"name": "Fx", "components": [{"type": "BattlePoolDespawn"}]})");
    StartEngine();
    RunUntil(1.0);
    GameObject* fx = BattlePool::Spawn(PrefabNamed("Fx"));
    const double shownAt = Time::timeAsDouble();
    RunUntil(shownAt + 10.0 - 0.05);
    EXPECT_TRUE(fx->activeSelf());
    Time::timeScale = 0.f;
    // At a sixtieth of a second each, 600 frames are ten seconds, enough to end a timer that
    // ignored the pause.
    backend->Step(600);
    EXPECT_TRUE(fx->activeSelf()) << "a paused game keeps it out";
    Time::timeScale = 1.f;
    while (fx->activeSelf())
        backend->Step();
    // The return belongs to the first fixed step later than ten seconds, so it falls within one
    // fixedDeltaTime after that mark.
    EXPECT_GT(Time::fixedTime(), shownAt + 10.0);
    EXPECT_LE(Time::fixedTime(), shownAt + 10.0 + Time::fixedDeltaTime + 1e-4);
    EXPECT_EQ(BattlePool::Spawn(PrefabNamed("Fx")), fx) << "it went back to its pool";
}

TEST_F(PoolTest, ExistTimeDestroysOrHidesAfterItsTime) {
    assets.Write("scenes/Main.json", R"({"objects": [
        {"name": "Gone", "components": [{"type": "ExistTime", "Time": 0.5}]},
        {"name": "Hidden", "components": [{"type": "ExistTime", "Time": 0.5, "IsDestroy": false}]}]})");
    StartEngine("Main");
    Ref<GameObject> gone = Find("Gone");
    GameObject* hidden = Find("Hidden");
    // The two checks stand 0.05 s on either side of the 0.5 s lifetime. The hidden object can be
    // kept as a plain pointer because it is merely switched off, while the destroyed one needs a
    // Ref.
    RunUntil(0.45);
    EXPECT_TRUE(gone);
    EXPECT_TRUE(hidden->activeSelf());
    RunUntil(0.55);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_FALSE(hidden->IsDestroying());
}

} // namespace
} // namespace zg::test
