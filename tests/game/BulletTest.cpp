/*
 * Fires bullets, explosions and muzzle flashes through a running engine and checks how far they
 * go, what they hit, how much damage they do and when they leave play. The fixture writes small
 * JSON prefabs, and the tests spawn them from the battle pool, step the backend and read the
 * results from transforms, health bars and logged spawns. Contacts are made in two ways: by
 * letting a bullet fly into its target, or by calling its trigger handler directly, which needs no
 * physics.
 */
#include "BattleFixture.h"

#include "engine/Math.h"
#include "engine/Physics.h"
#include "engine/PlayerPrefs.h"
#include "game/Scripts/Game/Battle/BulletAI.h"
#include "game/Scripts/Game/Battle/FireFx.h"
#include "game/Scripts/Game/Battle/HpBarUI.h"
#include "game/Scripts/Game/Common/TempPools.h"
#include "game/Scripts/Game/Guard/GuardZombieAI.h"
#include "game/Scripts/Game/Mission/MissionPeopleAI.h"

namespace zg::test {
namespace {

// Speed 0 keeps the zombie where a test puts it. The capsule spans heights 0 to 1.8, so a bullet
// flying at height 1 meets it.
constexpr const char* kZombie = R"({"name": "zombie", "layer": "Zombie", "components": [
      {"type": "ZombieData", "Speed": 0},
      {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8}],
    "children": [{"name": "HpBar", "position": [0, 2, 0], "components": [{"type": "HpBarUI"}],
      "children": [{"name": "Bar", "components": [{"type": "SpriteRenderer", "sprite": "HpBarFill"}]}]}]})";

class BulletTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Shot carries what physics contact needs, a kinematic body and a trigger sphere, and
        // names Boom as its explosion. Dud has neither collider nor explosion, so it suits tests
        // of flight, damage values and the case with nothing to spawn.
        assets.Write("prefabs/Shot.json", R"({"name": "Shot", "layer": "Bullet", "components": [
            {"type": "BulletData", "Bomb": "Boom"}, {"type": "BulletAI"}, {"type": "ShotLog", "label": "bullet"},
            {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
            {"type": "SphereCollider", "isTrigger": true, "radius": 0.1}]})");
        assets.Write("prefabs/Dud.json",
                     R"({"name": "Dud", "components": [{"type": "BulletData"}, {"type": "BulletAI"}]})");
        assets.Write("prefabs/Boom.json", R"({"name": "Boom", "components": [
            {"type": "BattlePoolDespawn", "ShowTime": 0.2}, {"type": "ShotLog", "label": "boom"}]})");
        assets.Write("prefabs/zombie.json", kZombie);
        assets.Write("prefabs/Flash.json", R"({"name": "Flash", "components": [{"type": "FireFx"}]})");
    }
    // The position is set before Fire, so the flight starts at from. The point at gives the
    // direction and not the end of the flight.
    BulletAI* Shoot(const std::string& prefab, const Vector3& from, const Vector3& at) {
        GameObject* copy = BattlePool::Spawn(PrefabNamed(prefab));
        copy->transform().SetParent(TempPools::GetPool("Bullets"));
        copy->transform().SetPosition(from);
        BulletAI* ai = copy->GetComponent<BulletAI>();
        ai->Fire(at);
        return ai;
    }
    // A zombie standing at z, started, with its health bar found.
    GuardZombieAI* Zombie(const std::string& name, const Vector3& at) {
        GameObject* z = Instantiate(PrefabNamed("zombie"), at, Math::Identity);
        // Contact is decided by this name, so it replaces the prefab's own name before any bullet
        // is fired.
        z->name = name;
        GuardZombieAI* ai = z->AddComponent<GuardZombieAI>();
        return ai;
    }
};

TEST_F(BulletTest, ADefaultBulletFliesThirtyUnitsInThreeSecondsThenParks) {
    StartEngine();
    // Firing some frames after the start keeps the shot time away from zero, so a lifetime counted
    // from engine start would park the bullet too early and fail.
    backend->Step(5);
    BulletAI* bullet = Shoot("Dud", Vector3(0, 1, 0), Vector3(0, 1, 10));
    const double firedAt = Time::timeAsDouble();
    GameObject& obj = bullet->gameObject();
    RunUntil(firedAt + 2.99);
    EXPECT_TRUE(obj.activeSelf());
    while (obj.activeSelf())
        backend->Step();
    // The lifetime runs out on a fixed step, so the bullet parks on the first one past three
    // seconds, at most one step late.
    EXPECT_GT(Time::fixedTime(), firedAt + 3.0);
    EXPECT_LE(Time::fixedTime(), firedAt + 3.0 + Time::fixedDeltaTime + 1e-4);
    // Aimed at z = 10, it flies on to 30, which is 10 units per second for 3 seconds.
    EXPECT_NEAR(obj.transform().position().z, 30.f, 1e-3f);
    EXPECT_EQ(obj.transform().position().y, 1.f);
}

TEST_F(BulletTest, AttackIsTheBaseAttackPlusTheUpgradeOfItsSoldier) {
    StartEngine();
    assets.Write("prefabs/Heavy.json", R"({"name": "Heavy", "components": [
        {"type": "BulletData", "Index": 2, "Atk": 1}, {"type": "BulletAI"}]})");
    PlayerPrefs::SetInt("ItemLevel2", 3);
    BulletAI* bullet = Shoot("Heavy", Vector3(0, 0, 0), Vector3(0, 0, 1));
    // Each level adds 0.05 to the base: 1 + 3 * 0.05 = 1.15. Index 2 selects the level stored
    // under ItemLevel2.
    EXPECT_FLOAT_EQ(bullet->GetAtk(), 1.15f);
    EXPECT_FLOAT_EQ(Shoot("Dud", Vector3(0, 0, 0), Vector3(0, 0, 1))->GetAtk(), 1.05f)
        << "soldier 0 at level 1";
}

struct ContactCase {
    const char* name;
    bool zombieBehaviour;
    // Compared with the health bar, so it is checked just for targets that have one. The cage has
    // none and shows its damage through Hp instead.
    bool hit;
    bool explodes;
    bool targetBehaviour = false;
};

TEST_F(BulletTest, WhatItTouchedIsDecidedByTheNameOfTheTouchedObject) {
    // The pairs show that the match is case-sensitive ("Zombie" is ignored) and that extra text
    // around a known word is accepted, as in "zombie (3)" or "stone obstacle".
    const ContactCase cases[] = {
        {"zombie (3)", true, true, true}, {"zombie people", true, true, true},
        {"zombie", false, false, false},  {"Zombie", true, false, false},
        {"people", false, false, false},  {"stone obstacle", false, false, true},
        {"wall", false, false, false},    {"people_cage", false, true, true, true},
    };
    StartEngine();
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* target = nullptr;
        if (c.zombieBehaviour) {
            target = &Zombie(c.name, Vector3(0, 0, 20))->gameObject();
        } else {
            target = GameObject::Create(c.name);
            target->AddComponent<BoxCollider>();
            if (c.targetBehaviour) target->AddComponent<MissionPeopleAI>();
        }
        // Lets the target start before the shot. The hit points set next would otherwise be
        // overwritten by that start.
        backend->Step();
        // A road target's hit points as its start drew them.
        if (MissionPeopleAI* people = target->GetComponent<MissionPeopleAI>()) people->Hp = 5.f;
        BulletAI* bullet = Shoot("Shot", Vector3(0, 1, 0), Vector3(0, 1, 10));
        // Spawns keeps entries from earlier cases, so each case compares the count before and
        // after its own contact.
        const size_t booms = Spawns("boom").size();
        bullet->OnTriggerEnter(*target->GetComponent<Collider>());
        Transform* bar = target->transform().Find("HpBar");
        if (bar) {
            EXPECT_EQ(bar->gameObject().GetComponent<HpBarUI>()->Value() < 1.f, c.hit);
        }
        if (MissionPeopleAI* people = target->GetComponent<MissionPeopleAI>()) {
            EXPECT_FLOAT_EQ(people->Hp, 5.f - 1.05f);
        }
        EXPECT_EQ(Spawns("boom").size() - booms, c.explodes ? 1u : 0u);
        EXPECT_EQ(bullet->gameObject().activeSelf(), !c.explodes) << "parked exactly when it exploded";
        Destroy(target);
        backend->Step();
    }
}

TEST_F(BulletTest, AFlyingBulletHitsAZombieOnceAndExplodesWhereItIs) {
    StartEngine();
    GuardZombieAI* zombie = Zombie("zombie (1)", Vector3(0, 0, 3));
    backend->Step();
    BulletAI* bullet = Shoot("Shot", Vector3(0, 1, 0), Vector3(0, 1, 3));
    // Half a second is ample: the gap to the zombie's skin is 3 - 0.35 - 0.1 = 2.55 units, about
    // 0.26 seconds of flight.
    RunUntil(Time::timeAsDouble() + 0.5);
    HpBarUI* bar = zombie->transform().Find("HpBar")->gameObject().GetComponent<HpBarUI>();
    // A single hit of 1.05 on 10 hit points leaves 0.895. A second hit would show as 0.79.
    EXPECT_FLOAT_EQ(bar->Value(), (10.f - 1.05f) / 10.f);
    EXPECT_FALSE(bullet->gameObject().activeSelf());
    std::vector<Spawned> booms = Spawns("boom");
    ASSERT_EQ(booms.size(), 1u);
    GameObject* boom = booms[0].object.Get();
    EXPECT_EQ(boom->transform().parent(), TempPools::GetPool("Bombs"));
    // The tolerance leaves room for the distance the bullet covers between two physics steps.
    EXPECT_NEAR(boom->transform().position().z, 3.f - 0.35f - 0.1f, 0.25f)
        << "at the bullet, on the zombie's skin";
}

TEST_F(BulletTest, WithoutAnExplosionTheBulletStillParksAndLogsAnEmptyError) {
    StartEngine();
    GameObject* wall = GameObject::Create("obstacle");
    wall->AddComponent<BoxCollider>();
    BulletAI* dud = Shoot("Dud", Vector3(0, 1, 0), Vector3(0, 1, 10));
    // Capturing starts after the shot, so the count covers the contact alone.
    LogCapture log;
    dud->OnTriggerEnter(*wall->GetComponent<Collider>());
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);
    EXPECT_FALSE(dud->gameObject().activeSelf());
}

TEST_F(BulletTest, AFlashFollowsItsFirePointUntilItsTimeIsUp) {
    StartEngine();
    Transform* muzzle = &GameObject::Create("Muzzle")->transform();
    GameObject* flash = BattlePool::Spawn(PrefabNamed("Flash"));
    flash->GetComponent<FireFx>()->Target = muzzle;
    const double shownAt = Time::timeAsDouble();
    for (int i = 1; Time::timeAsDouble() < shownAt + 0.45; ++i) {
        muzzle->SetPosition(Vector3(0.1f * static_cast<float>(i), 1, 0));
        muzzle->SetEulerAngles(Vector3(0, static_cast<float>(i), 0));
        const float before = Time::fixedTime();
        backend->Step();
        // The flash copies its target in the fixed step, so frames without one may leave it behind
        // the muzzle and are not compared.
        if (Time::fixedTime() != before) {
            EXPECT_EQ(flash->transform().position(), muzzle->position());
            // A quaternion and its negative describe the same turn, hence the absolute value of
            // the dot product.
            EXPECT_GT(std::abs(glm::dot(flash->transform().rotation(), muzzle->rotation())), 1.f - 1e-6f);
        }
    }
    EXPECT_TRUE(flash->activeSelf());
    // Still shown at 0.45 seconds and gone by 0.55 brackets the default show time.
    RunUntil(shownAt + 0.55);
    EXPECT_FALSE(flash->activeSelf());
}

} // namespace
} // namespace zg::test
