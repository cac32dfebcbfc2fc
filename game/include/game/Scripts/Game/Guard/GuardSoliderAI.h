#pragma once
// GuardSoliderAI is a home-scene soldier: while its roster index is unlocked it
// stands, turns to its target and fires pooled bullets from one or two fire
// points at an interval that shrinks with its upgrade level, each with a muzzle
// flash. It keeps its target, the nearest zombie when chosen, until that zombie
// no longer exists. A shot from the right fire point follows 0.1 s after the
// left one and is lost if the soldier is deactivated meanwhile. A locked soldier
// deactivates itself in Start and waits for ActiveSoldier. The mission soldier
// derives from it and overrides Start, GetShootPosition, Fire, SpeedUp,
// GetZombies and GetFireFx.

#include "engine/Coroutine.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <optional>

namespace zg {

class Animator;
class Prefab;
class SoldierData;

class GuardSoliderAI : public MonoBehaviour {
public:
    Ref<Transform> ShootTarget;
    std::optional<Vector3> ShootPosition;
    Ref<zg::Animator> Animator;

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

    // Activates the soldier when its roster index is unlocked.
    void ActiveSoldier();

protected:
    virtual std::optional<Vector3> GetShootPosition();
    virtual void Fire();
    // Takes the computed fire interval, returns the one to use.
    virtual float SpeedUp(float time);
    // The transform whose direct children are the candidate targets.
    virtual Transform* GetZombies();
    virtual const Prefab* GetFireFx();

    // The nearest child of GetZombies(), the earliest of equals, becomes ShootTarget.
    std::optional<Vector3> FindZombie();

    float _fireCoolingTime = 0.f;
    Ref<SoldierData> _data;

private:
    // Turns to the point. A soldier still where it was, facing as it was left,
    // with the same point to aim at, would turn by nothing: it is left alone.
    void Aim(const Vector3& point);
    void Cast(const Prefab* bullet, Transform* firePosition);
    void ShowFireFx(Transform* firePosition);
    void InitSoldier();
    Coroutine Fire2();

    // The last aim: the point, from where, and the facing it left.
    bool _aimed = false;
    Vector3 _aimPoint{0, 0, 0}, _aimFrom{0, 0, 0};
    Quaternion _aimFacing{1, 0, 0, 0};
};

} // namespace zg
