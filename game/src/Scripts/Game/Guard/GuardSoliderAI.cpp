/*
 * Turns a soldier towards the nearest zombie and fires at it on a cooldown. Each physics step runs
 * Fire, which follows ShootTarget while it lives and searches again only when it is gone. A shot
 * leaves the left fire point at once and the right one 0.1 seconds later through a coroutine. Cast
 * takes each bullet from the pool, sends it off level and adds sound and flash.
 */
#include "game/Scripts/Game/Guard/GuardSoliderAI.h"

#include "game/Effects/soundResources.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "game/Scripts/Game/Battle/BulletAI.h"
#include "game/Scripts/Game/Battle/FireFx.h"
#include "game/Scripts/Game/Battle/GameValue.h"
#include "game/Scripts/Game/Battle/SoldierData.h"
#include "game/Scripts/Game/Common/BattlePool.h"
#include "game/Scripts/Game/Common/Nearest.h"
#include "game/Scripts/Game/Common/TempPools.h"
#include "game/Scripts/Game/Guard/GuardPrefabList.h"
#include "game/Scripts/Game/Guard/GuardZombieCreate.h"
#include "game/Scripts/Game/UI/AdsUI.h"
#include "game/Scripts/Game/UI/SoldiersUI.h"

#include <cstring>

namespace zg {

void GuardSoliderAI::OnEnable() {
    Animator = GetComponentInChildren<zg::Animator>();
    if (zg::Animator* animator = Animator.Get()) animator->SetBool("idle", true);
}

void GuardSoliderAI::Start() {
    // A random head start, so that soldiers do not fire in step.
    _fireCoolingTime = Time::time() + Random::Range(0.f, 1.f);
    _data = GetComponent<SoldierData>();
    Animator = GetComponentInChildren<zg::Animator>();
    InitSoldier();
    if (!_data) {
        Debug::LogError("");
        return;
    }
    // A locked soldier switches itself off here; ActiveSoldier switches it on again once it is
    // unlocked.
    if (SoldiersUI::IsLock(_data->Index)) gameObject().SetActive(false);
}

void GuardSoliderAI::FixedUpdate() {
    Fire();
}

void GuardSoliderAI::ActiveSoldier() {
    // A soldier placed inactive has never started; its data is read here.
    SoldierData* data = _data ? _data.Get() : GetComponent<SoldierData>();
    if (data && !SoldiersUI::IsLock(data->Index)) gameObject().SetActive(true);
}

void GuardSoliderAI::Fire() {
    SoldierData* data = _data.Get();
    if (!data) return;
    if (Transform* target = ShootTarget.Get()) {
        Aim(target->position());
    } else {
        std::optional<Vector3> aim = GetShootPosition();
        if (!aim) return;
        Aim(*aim);
    }
    // Checked after aiming, so the soldier keeps turning with its target between shots.
    if (_fireCoolingTime > Time::time()) return;
    // Each level shortens the wait by one percent of what is left: FireTime 1 at level 10 gives
    // about 0.904 seconds, or 0.181 while Countdown1 runs.
    const float interval = SpeedUp(data->FireTime * GameValue::GetSoldierAtkSpeed(data->Index));
    _fireCoolingTime = Time::time() + interval;
    if (Transform* left = data->LeftFirePoint.Get()) Cast(data->Bullet, left);
    if (data->RightFirePoint) StartCoroutine(Fire2());
}

namespace {

// Compares the raw bytes, so the smallest difference counts as a change; at worst this costs one
// more turn. It suits only plain types without padding.
template <class T> bool SameAim(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace

// Skips the turn when the point, the soldier's position and its rotation are all as the last turn
// left them. The rotation is part of the test so that a turn made elsewhere is corrected.
void GuardSoliderAI::Aim(const Vector3& point) {
    Transform& t = transform();
    const Vector3 from = t.position();
    if (_aimed && SameAim(point, _aimPoint) && SameAim(from, _aimFrom) && SameAim(t.rotation(), _aimFacing))
        return;
    t.LookAt(point);
    _aimed = true;
    _aimPoint = point;
    _aimFrom = from;
    // Read back from the transform, so the next comparison is with the value it really returns.
    _aimFacing = t.rotation();
}

Coroutine GuardSoliderAI::Fire2() {
    co_await WaitForSeconds{0.1f};
    // The soldier's data as it is now, not as it was at the first shot.
    SoldierData* data = _data.Get();
    if (!data) co_return;
    if (Transform* right = data->RightFirePoint.Get()) Cast(data->Bullet, right);
}

// The stored position counts only while its zombie lives; otherwise a new search replaces both.
std::optional<Vector3> GuardSoliderAI::GetShootPosition() {
    if (ShootPosition && ShootTarget) return ShootPosition;
    ShootPosition = FindZombie();
    return ShootPosition;
}

std::optional<Vector3> GuardSoliderAI::FindZombie() {
    Transform* zombies = GetZombies();
    Transform* nearest = zombies ? Nearest::ChildOf(*zombies, transform().position()) : nullptr;
    // Set even when nothing was found, so an old target does not linger; GetShootPosition then
    // empties ShootPosition as well.
    ShootTarget = nearest;
    if (!nearest) return std::nullopt;
    return nearest->position();
}

float GuardSoliderAI::SpeedUp(float time) {
    return AdsUI::Countdown1 > 0 ? time * 0.2f : time;
}

Transform* GuardSoliderAI::GetZombies() {
    GuardZombieCreate* spawner = GuardZombieCreate::Inst.Get();
    return spawner ? spawner->GetZombies() : nullptr;
}

const Prefab* GuardSoliderAI::GetFireFx() {
    GuardPrefabList* list = GuardPrefabList::Inst.Get();
    return list ? list->FireFx : nullptr;
}

void GuardSoliderAI::Cast(const Prefab* bullet, Transform* firePosition) {
    // Also stops the delayed right shot when a search during the wait found no zombie.
    if (!ShootPosition) return;
    GameObject* copy =
        TempPools::SpawnInGroup(bullet, "Bullets", firePosition->position(), "prefab null", "go null");
    if (!copy) return;
    Transform& t = copy->transform();
    BulletAI* ai = copy->GetComponent<BulletAI>();
    if (!ai) ai = copy->AddComponent<BulletAI>();
    // Level flight: the target's ground position at the muzzle's height.
    Vector3 aim = ShootTarget ? ShootTarget->position() : *ShootPosition;
    // With the aim at the bullet's own height LookAt gives no pitch, so the forward flight neither
    // climbs nor sinks.
    aim.y = t.position().y;
    if (ai)
        ai->Fire(aim);
    else
        Debug::LogError("");
    ShowFireFx(firePosition);
}

void GuardSoliderAI::ShowFireFx(Transform* firePosition) {
    soundResources::Cue("shot", 0.5f);
    GameObject* copy = TempPools::SpawnInGroup(GetFireFx(), "Fires", firePosition->position());
    if (!copy) return;
    // A pooled flash may still hold the fire point of its last use, so Target is set on every
    // spawn.
    if (FireFx* flash = copy->GetComponent<FireFx>()) flash->Target = firePosition;
}

void GuardSoliderAI::InitSoldier() {
    if (Rigidbody* body = GetComponent<Rigidbody>()) body->useGravity = false;
}

} // namespace zg
