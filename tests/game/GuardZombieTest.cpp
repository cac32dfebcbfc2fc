/*
 * Checks a guard zombie from start to death: hit points by level, damage and its health bar, the
 * coins for a kill, and the walk to the line where it stops. Zombie builds one from a prefab and
 * steps once so that its start handler has run; tests then call Hit directly with a pooled bullet
 * or step the engine to let it walk. Level, coin balance and reward countdown are set before the
 * engine starts.
 */
#include "BattleFixture.h"

#include "engine/PlayerPrefs.h"
#include "game/Scripts/Game/Battle/BulletAI.h"
#include "game/Scripts/Game/Battle/HpBarUI.h"
#include "game/Scripts/Game/Common/TempPools.h"
#include "game/Scripts/Game/Guard/GuardZombieAI.h"
#include "game/Scripts/Game/UI/AdsUI.h"
#include "game/Scripts/Game/UI/GameUI.h"

namespace zg::test {
namespace {

// The hit points are the zombie's own; a test reads them from outside.
class OpenZombie : public GuardZombieAI {
public:
    int32_t totalHp() const { return _totalHp; }
};

class GuardZombieTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // The prefab leaves out the AI component, because Zombie adds OpenZombie itself to make
        // the hit points readable.
        assets.Write("prefabs/zombie.json", R"({"name": "zombie", "position": [0, 0.25, 0], "components": [
              {"type": "ZombieData", "Speed": 2}],
            "children": [{"name": "HpBar", "components": [{"type": "HpBarUI"}],
              "children": [{"name": "Bar", "components": [{"type": "SpriteRenderer", "sprite": "HpBarFill"}]}]}]})");
        assets.Write("prefabs/headless_zombie.json",
                     R"({"name": "zombie", "components": [{"type": "ZombieData"}]})");
        assets.Write("prefabs/Round.json", R"({"name": "Round", "components": [
            {"type": "BulletData", "Speed": 0}, {"type": "BulletAI"}]})");
        assets.Write("prefabs/Splat.json",
                     R"({"name": "Splat", "components": [{"type": "ShotLog", "label": "dead"}]})");
        assets.Write("scenes/Main.json", R"({"objects": [
            {"name": "PrefabList", "components": [{"type": "GuardPrefabList", "ZombieDeadFx": "Splat"}]}]})");
    }
    OpenZombie* Zombie(const Vector3& at, const std::string& prefab = "zombie") {
        GameObject* z = Instantiate(PrefabNamed(prefab));
        z->transform().SetPosition(at);
        OpenZombie* ai = z->AddComponent<OpenZombie>();
        backend->Step(); // its start handler
        return ai;
    }
    // The bullet merely carries its damage into Hit. It has speed 0 and the tests make the hits
    // themselves, so its flight plays no part.
    BulletAI* Bullet() { return BattlePool::Spawn(PrefabNamed("Round"))->GetComponent<BulletAI>(); }
};

TEST_F(GuardZombieTest, HitPointsGrowWithTheLevel) {
    // Level 1 gives 10 hit points and level 5 gives 14.
    for (int32_t level : {1, 5}) {
        PlayerPrefs::SetInt("Level", level);
        StartEngine("Main");
        EXPECT_EQ(Zombie(Vector3(0, 0, 5))->totalHp(), 9 + level) << "level " << level;
        TearDown();
    }
}

TEST_F(GuardZombieTest, TheTenthHitKillsOncePayingThroughTheWalletDoubledByTheReward) {
    for (int32_t boost : {0, 180}) {
        SCOPED_TRACE(boost);
        AdsUI::Countdown0 = boost;
        PlayerPrefs::SetInt("0Coin", 0);
        StartEngine("Main");
        OpenZombie* zombie = Zombie(Vector3(1, 0, 5));
        BulletAI* bullet = Bullet();
        HpBarUI* bar = zombie->transform().Find("HpBar")->gameObject().GetComponent<HpBarUI>();
        // A hit takes 1.05 of the 10 points. Nine hits take 9.45 and leave 0.55, which the bar
        // shows as 0.055; the tenth brings the damage to 10.5 and kills.
        for (int hit = 1; hit <= 9; ++hit)
            zombie->Hit(*bullet);
        EXPECT_FALSE(zombie->gameObject().IsDestroying());
        EXPECT_NEAR(bar->Value(), (10.f - 9 * 1.05f) / 10.f, 1e-5);
        EXPECT_TRUE(bar->gameObject().activeSelf());
        // Cleared first, so that finding it set afterwards shows that the payment asked for a
        // refresh of the counter.
        GameUI::UpdateCoin = false;
        zombie->Hit(*bullet);
        zombie->Hit(*bullet); // a second bullet in the same step
        EXPECT_TRUE(zombie->gameObject().IsDestroying());
        // A kill pays 41 coins, or 82 while the reward countdown runs. If the extra hit paid
        // again, the balance would be 82 or 164.
        EXPECT_EQ(GameUI::GetCoin(), boost ? 82 : 41);
        EXPECT_TRUE(GameUI::UpdateCoin);
        std::vector<Spawned> dead = Spawns("dead");
        ASSERT_EQ(dead.size(), 1u);
        EXPECT_EQ(dead[0].object->transform().parent(), TempPools::GetPool("ZombieDeads"));
        EXPECT_EQ(dead[0].object->transform().position(), zombie->transform().position());
        // The Ref turns false once the object is gone, whereas the plain zombie pointer dangles
        // after the next step and must not be used.
        Ref<GameObject> gone = &zombie->gameObject();
        backend->Step();
        EXPECT_FALSE(gone);
        // Emptied between the rounds, so that the second one again counts exactly one death
        // effect.
        SpawnJournal().clear();
        TearDown();
    }
}

TEST_F(GuardZombieTest, WalksTowardsTheTargetAndStandsWhileBelowTheLine) {
    StartEngine("Main");
    OpenZombie* zombie = Zombie(Vector3(0, 0, 5));
    EXPECT_EQ(zombie->Speed, 2.f) << "taken from its data";
    Transform& t = zombie->transform();
    float lastZ = t.position().z;
    // From z = 5 to the line at -0.18 is 5.18 units, about 2.6 s at speed 2. The 10 s bound ends
    // the loop if the zombie never gets there.
    while (static_cast<double>(t.position().z) >= -0.18 && Time::timeAsDouble() < 10) {
        backend->Step();
        EXPECT_LT(t.position().z, lastZ);
        lastZ = t.position().z;
    }
    // One frame covers 2 / 60, about 0.033 units, so the zombie comes to rest no lower than about
    // -0.213.
    EXPECT_GT(lastZ, -0.18f - 2.f / 60.f - 1e-4f) << "one frame's walk past the line at most";
    backend->Step(120);
    EXPECT_EQ(t.position().z, lastZ);
    EXPECT_NEAR(t.position().x, 0.f, 1e-5f);

    // The line is looked at every frame: put back behind it, the zombie walks again.
    t.SetPosition(Vector3(0, 0.25f, 1));
    backend->Step(2);
    EXPECT_LT(t.position().z, 1.f);
}

TEST_F(GuardZombieTest, AZombieWithoutAHealthBarSaysSoAndCannotBeHurt) {
    StartEngine("Main");
    // Opened before the zombie is made, because the missing bar is reported by the start handler
    // that runs inside Zombie.
    LogCapture log;
    OpenZombie* zombie = Zombie(Vector3(0, 0, 5), "headless_zombie");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "没有hpbar"));
    BulletAI* bullet = Bullet();
    // Fifty hits are five times what kills a zombie with a bar at this level.
    for (int hit = 0; hit < 50; ++hit)
        zombie->Hit(*bullet);
    EXPECT_FALSE(zombie->gameObject().IsDestroying());
    EXPECT_EQ(GameUI::GetCoin(), 0);
}

} // namespace
} // namespace zg::test
