#pragma once
// FireFx is the pooled muzzle flash: it sticks to its Target (the fire point
// that produced it) for ShowTime seconds of game time, then parks itself. A
// Target that no longer exists leaves the flash where it is until its time is up.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

namespace zg {

class FireFx : public MonoBehaviour {
public:
    float ShowTime = 0.5f;
    Ref<Transform> Target;

    void OnEnable() override;
    void FixedUpdate() override;

private:
    float _time = 0.f;
};

} // namespace zg
