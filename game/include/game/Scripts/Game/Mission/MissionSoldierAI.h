#pragma once
// MissionSoldierAI is a soldier of the level run, on top of the home soldier's
// aiming and firing. While the squad runs it holds its place in the squad's
// circular formation (from its sibling index and the squad's size, recomputed
// every step, so places jump when the squad grows or shrinks) and never fires.
// It dies on obstacles and zombies, applies gates (one pass per second for the
// whole squad, shared through DoorTime), and at the end walks to its place on
// the defence line, 18 places wide, and shoots the nearest zombie from there.
// A soldier made from a road target (Create) stays outside the squad and in the
// end fight walks to the squad's first soldier, stopping when it gets there.
// Contacts never push or spin a soldier.

#include "engine/Math.h"
#include "engine/Ref.h"
#include "game/Scripts/Game/Guard/GuardSoliderAI.h"
#include "game/Scripts/Game/Mission/MissionSoldierState.h"

#include <cstdint>

namespace zg {

class Collider;
class Collision;
class GameObject;
class Rigidbody;

class MissionSoldierAI : public GuardSoliderAI {
public:
    static constexpr int32_t Num = 18;
    // Game time of the last accepted gate pass; kept across scene loads for the run (RunState).
    static float& DoorTime;
    // How near a Create soldier walks to its Target before it stands.
    static constexpr float CreateStopDistance = 0.4f;

    MissionSoldierState State = MissionSoldierState::Create;
    Ref<Transform> Target;
    Vector3 Target2{0, 0, 0};

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(Collision& collision) override;

    // Starts the running animation.
    void Init();
    // Off to the defence line, once.
    void ArriveEnd();
    // The same with the end marker already found (null: there is none), as
    // squad control finds it once for the whole squad.
    void ArriveEnd(const GameObject* end);
    // This soldier's place on the defence line, from its sibling index, on the
    // end marker's line; the index is appended to its name.
    Vector3 GetPosition();
    Vector3 GetPosition(const GameObject* end);
    void CollideHandler(Transform& other);
    void AddSoldiers(int32_t count);
    void RemoveSoldiers(int32_t count);
    // Place index of a formation for maxCount soldiers, in the squad node's
    // local units: the points of the disc of radius ceil(sqrt(maxCount)) on a
    // 0.1 grid, back row first, left to right. The points of a radius are made
    // once and kept.
    static Vector3 GetCirclePoint(int32_t maxCount, int32_t index);

protected:
    std::optional<Vector3> GetShootPosition() override;
    void Fire() override;
    float SpeedUp(float time) override;
    Transform* GetZombies() override;
    const Prefab* GetFireFx() override;

private:
    void PassDoor(GameObject& gate);
    void ShowDeadFx();

    Ref<Rigidbody> _rb;
};

} // namespace zg
