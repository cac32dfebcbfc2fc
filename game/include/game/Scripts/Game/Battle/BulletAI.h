#pragma once
// BulletAI flies a pooled bullet straight along its forward axis at constant
// speed until its lifetime runs out or it touches a target, then parks it in its
// pool. Targets are recognised by the name of the touched collider's object
// only: "zombie" (hit), "people" (hit), "obstacle" (explode only), in that
// order; anything else is flown through. The clock restarts on each activation.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

namespace zg {

class BulletData;

class BulletAI : public MonoBehaviour {
public:
    void OnEnable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    // Turns the bullet's forward axis towards the world point.
    void Fire(const Vector3& shootPos);
    // Base attack plus the upgrade bonus of soldier Index.
    float GetAtk() const;
    void Dispose();

private:
    void ShowBomb();

    float _time = 0.f;
    Ref<BulletData> _data;
};

} // namespace zg
