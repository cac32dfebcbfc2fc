#include "game/Scripts/Game/Mission/MissionSoldierAI.h"

#include "game/Effects/soundResources.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "game/Scripts/Common/RunState.h"
#include "game/Scripts/Game/Common/TempPools.h"
#include "game/Scripts/Game/Mission/Door.h"
#include "game/Scripts/Game/Mission/MissionPlayerControl.h"
#include "game/Scripts/Game/Mission/MissionPrefabList.h"
#include "game/Scripts/Game/Mission/MissionZombieCreate.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace zg {

float& MissionSoldierAI::DoorTime = RunState::Current.doorTime;

namespace {

// The formation of one radius, in order. A squad keeps one radius for many
// steps and crosses back and forth near a boundary, so the last few are kept.
const std::vector<Vector3>& CirclePointsOfRadius(int32_t r) {
    static std::vector<std::pair<int32_t, std::vector<Vector3>>> cache;
    for (const std::pair<int32_t, std::vector<Vector3>>& entry : cache)
        if (entry.first == r) return entry.second;
    if (cache.size() == 4) cache.erase(cache.begin());
    std::vector<Vector3> points;
    const int64_t r2 = static_cast<int64_t>(r) * r;
    for (int32_t i = -r; i <= r; ++i)
        for (int32_t j = -r; j <= r; ++j)
            if (static_cast<int64_t>(i) * i + static_cast<int64_t>(j) * j <= r2)
                points.emplace_back(0.1f * static_cast<float>(j), 0.f, 0.1f * static_cast<float>(i));
    cache.emplace_back(r, std::move(points));
    return cache.back().second;
}

// The square root rounded up, in integers: exact where a float root is not.
int32_t CeilSqrt(int32_t n) {
    if (n <= 0) return 0;
    int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
    while (r * r < n)
        ++r;
    while (r > 0 && (r - 1) * (r - 1) >= n)
        --r;
    return static_cast<int32_t>(r);
}

// The formation for a squad size: every soldier of the squad asks with the same
// size in a step, so the last answer is kept.
const std::vector<Vector3>& CirclePoints(int32_t maxCount) {
    static int32_t lastCount = -1;
    static const std::vector<Vector3>* last = nullptr;
    if (maxCount != lastCount || !last) {
        last = &CirclePointsOfRadius(CeilSqrt(maxCount));
        lastCount = maxCount;
    }
    return *last;
}

bool SameBits(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(const Quaternion& a, const Quaternion& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Turns a soldier as looking at the point one unit ahead of it along +z does.
// That point lies straight ahead whatever the soldier's place (the direction's
// x and y come out exactly 0, its z positive), so the turn is always the one
// world rotation Straight; and the local rotation that makes it depends only on
// the parent's world pose. It is worked out by the engine for the first soldier
// after the squad node moved and compared for the others, which then need no
// turn at all.
void FaceAlongTheRoad(Transform& t) {
    static const Quaternion Straight = Math::LookRotation(Math::Forward);
    static Ref<Transform> squad;
    static uint32_t squadPose = 0;
    static Quaternion local{1, 0, 0, 0};
    const Vector3 at = t.position();
    Transform* parent = t.parent();
    // Far out (or lost) the step ahead is not exactly one unit along +z: ask the engine.
    if (!parent || !std::isfinite(at.x) || !std::isfinite(at.y) || !(std::fabs(at.z) < 8388608.f)) {
        t.LookAt(at + Math::Forward);
        return;
    }
    if (squad.Get() == parent && squadPose == parent->poseVersion()) {
        if (!SameBits(t.localRotation(), local)) t.SetRotation(Straight);
        return;
    }
    t.SetRotation(Straight);
    squad = parent;
    squadPose = parent->poseVersion();
    local = t.localRotation();
}

} // namespace

Vector3 MissionSoldierAI::GetCirclePoint(int32_t maxCount, int32_t index) {
    const std::vector<Vector3>& points = CirclePoints(maxCount);
    // The disc always holds more places than soldiers; only a caller outside
    // the squad could ask past its end.
    if (index < 0 || static_cast<size_t>(index) >= points.size()) return Math::Zero;
    return points[static_cast<size_t>(index)];
}

void MissionSoldierAI::Start() {
    GuardSoliderAI::Start();
    // Locked types fight in the mission all the same.
    gameObject().SetActive(true);
    _rb = GetComponent<Rigidbody>();
    MissionPlayerControl* control = MissionPlayerControl::Inst.Get();
    if (zg::Animator* animator = Animator.Get()) animator->SetBool("idle", !(control && control->Init));
}

void MissionSoldierAI::Update() {
    if (Rigidbody* body = _rb.Get()) {
        // Written only when it is not zero already: a crowd's bodies then stay clean in the cache.
        if (!SameBits(body->velocity, Math::Zero)) body->velocity = Math::Zero;
        if (!SameBits(body->angularVelocity, Math::Zero)) body->angularVelocity = Math::Zero;
    }
}

void MissionSoldierAI::Init() {
    if (zg::Animator* animator = Animator.Get()) animator->SetBool("idle", false);
}

void MissionSoldierAI::Fire() {
    MissionPlayerControl* control = MissionPlayerControl::Inst.Get();
    Transform& t = transform();
    if (!control || !control->Fire) {
        Transform* squad = t.parent();
        if (!squad) return;
        // A soldier already in its place is not moved, so nothing below it is marked as moved.
        const Vector3 place = GetCirclePoint(squad->childCount(), t.GetSiblingIndex());
        if (!SameBits(t.localPosition(), place)) t.SetLocalPosition(place);
        FaceAlongTheRoad(t);
        return;
    }
    switch (State) {
    case MissionSoldierState::Create: {
        // Walks to the squad's first soldier and stands beside it; with nobody
        // to walk to, it stands where it is.
        Transform* target = Target.Get();
        if (!target) return;
        Vector3 flat = target->position() - t.position();
        flat.y = 0;
        if (glm::length(flat) <= CreateStopDistance) return;
        t.LookAt(target->position());
        t.Translate(Vector3(0, 0, 0.4f * Time::deltaTime()));
        return;
    }
    case MissionSoldierState::Normal:
        ShootPosition = t.position() + Math::Forward;
        GuardSoliderAI::Fire();
        return;
    case MissionSoldierState::DefendMove: {
        ShootPosition.reset();
        t.LookAt(Vector3(Target2.x, t.position().y, Target2.z));
        const float d = Math::Distance(Target2, t.position());
        float step = Time::deltaTime() * 1.f;
        if (d + 0.1f < step) step = d;
        t.Translate(Vector3(0, 0, step));
        const Vector3 at = t.position();
        if (std::hypot(Target2.x - at.x, Target2.z - at.z) < 0.1f) {
            State = MissionSoldierState::Defend;
            t.LookAt(at + Math::Forward);
            t.SetPosition(Target2);
            if (zg::Animator* animator = Animator.Get()) animator->SetBool("idle", true);
        }
        GuardSoliderAI::Fire();
        return;
    }
    case MissionSoldierState::Defend:
        GuardSoliderAI::GetShootPosition();
        GuardSoliderAI::Fire();
        return;
    }
}

std::optional<Vector3> MissionSoldierAI::GetShootPosition() {
    return ShootPosition;
}

float MissionSoldierAI::SpeedUp(float time) {
    return time;
}

Transform* MissionSoldierAI::GetZombies() {
    MissionZombieCreate* horde = MissionZombieCreate::Inst.Get();
    return horde ? horde->GetZombies() : nullptr;
}

const Prefab* MissionSoldierAI::GetFireFx() {
    MissionPrefabList* list = MissionPrefabList::Inst.Get();
    return list ? list->FireFx : nullptr;
}

Vector3 MissionSoldierAI::GetPosition() {
    return GetPosition(GameObject::FindWithTag("end"));
}

Vector3 MissionSoldierAI::GetPosition(const GameObject* end) {
    int32_t k = transform().GetSiblingIndex();
    gameObject().name += std::to_string(k);
    k %= Num;
    const int32_t offset = k == 0 ? 0 : k % 2 == 1 ? -(k + 1) / 2 : k / 2;
    const float x = 0.4f * static_cast<float>(offset);
    const float z = end ? end->transform().position().z : transform().position().z + 0.1f;
    return Vector3(x, 0, z);
}

void MissionSoldierAI::ArriveEnd() {
    ArriveEnd(GameObject::FindWithTag("end"));
}

void MissionSoldierAI::ArriveEnd(const GameObject* end) {
    if (State == MissionSoldierState::DefendMove || State == MissionSoldierState::Defend) return;
    State = MissionSoldierState::DefendMove;
    if (Rigidbody* body = _rb ? _rb.Get() : GetComponent<Rigidbody>()) {
        body->useGravity = false;
        body->isKinematic = true;
    }
    Target2 = GetPosition(end);
    Debug::Log("Soldiers End  {0}  {1}", gameObject().name,
               fmt::format("({:.2f}, {:.2f}, {:.2f})", Target2.x, Target2.y, Target2.z));
}

void MissionSoldierAI::OnTriggerEnter(Collider& other) {
    CollideHandler(other.transform());
}

void MissionSoldierAI::OnCollisionEnter(Collision& collision) {
    CollideHandler(collision.transform());
}

void MissionSoldierAI::CollideHandler(Transform& other) {
    GameObject& hit = other.gameObject();
    if (hit.CompareTag("end")) {
        if (MissionPlayerControl* control = MissionPlayerControl::Inst.Get()) control->ArriveEnd();
        return;
    }
    if (hit.CompareTag("obstacle") || hit.name.find("obstacle") != std::string::npos ||
        hit.name.find("zombie") != std::string::npos) {
        Destroy(&gameObject());
        ShowDeadFx();
        return;
    }
    if (hit.CompareTag("door")) PassDoor(hit);
}

void MissionSoldierAI::PassDoor(GameObject& gate) {
    const float now = Time::time();
    if (now < DoorTime + 1.f) {
        if (Collider* collider = gate.GetComponent<Collider>()) collider->SetEnabled(false);
        return;
    }
    RunState::Watch();
    DoorTime = now;
    MissionPlayerControl* control = MissionPlayerControl::Inst.Get();
    Transform* squad = control ? control->GetSoldierParent() : nullptr;
    const int64_t n = squad ? squad->childCount() : 0;
    if (Door* door = gate.GetComponent<Door>()) {
        // Below 0 the gate would divide by zero; the gate shows 0 and counts 0.
        const int64_t v = std::max(door->varyCount, 0);
        constexpr int64_t most = std::numeric_limits<int32_t>::max();
        switch (door->opt) {
        case Operator::Add:
            AddSoldiers(door->varyCount);
            break;
        case Operator::Subtract:
            RemoveSoldiers(door->varyCount);
            break;
        case Operator::Multiply: {
            const int64_t m = std::min(n * v, most);
            Debug::Log("AddSoldiers Multiply {0} {1} {2}", m, v, n);
            AddSoldiers(static_cast<int32_t>(m));
            break;
        }
        case Operator::Divide: {
            const int64_t m = n - n / (v + 1);
            Debug::Log("AddSoldiers Divide {0} {1} {2}", m, v, n);
            RemoveSoldiers(static_cast<int32_t>(m));
            break;
        }
        }
        const bool gain = door->opt == Operator::Add || door->opt == Operator::Multiply;
        soundResources::Cue(gain ? "gate_gain" : "gate_loss");
    }
    Destroy(&gate);
}

void MissionSoldierAI::AddSoldiers(int32_t count) {
    MissionPlayerControl* control = MissionPlayerControl::Inst.Get();
    if (!control) return;
    Transform* squad = control->GetSoldierParent();
    for (int32_t i = 0; i < count; ++i) {
        MissionSoldierAI* soldier = control->CreateSoldier(-1, &transform());
        if (!soldier) return;
        soldier->State = MissionSoldierState::Normal;
        soldier->Target = control->GetSoldier();
        if (squad) soldier->transform().SetParent(squad);
    }
}

void MissionSoldierAI::RemoveSoldiers(int32_t count) {
    MissionPlayerControl* control = MissionPlayerControl::Inst.Get();
    Transform* squad = control ? control->GetSoldierParent() : nullptr;
    if (!squad) return;
    const int32_t n = squad->childCount();
    const int32_t c = std::clamp(count, 0, n);
    // Destroys take effect at the end of the frame: every index is the squad as it was.
    for (int32_t k = n - 1; k >= n - c; --k)
        Destroy(&squad->GetChild(k)->gameObject());
}

void MissionSoldierAI::ShowDeadFx() {
    soundResources::Cue("soldier_lost", 0.8f);
    MissionPrefabList* list = MissionPrefabList::Inst.Get();
    TempPools::SpawnInGroup(list ? list->SoldierDeadFx : nullptr, "SoldierDeadFx", transform().position());
}

} // namespace zg
