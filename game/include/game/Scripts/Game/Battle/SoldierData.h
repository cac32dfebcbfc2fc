#pragma once
// SoldierData holds a soldier template's numbers: its roster index (which picks
// its lock state and upgrade level), its one or two muzzles, the base interval
// between shots and the bullet it fires.

#include "engine/Component.h"
#include "engine/Ref.h"

#include <cstdint>

namespace zg {

class Prefab;

class SoldierData : public Component {
public:
    int32_t Index = 0;
    Ref<Transform> LeftFirePoint;
    Ref<Transform> RightFirePoint;
    float FireTime = 0.5f;
    const Prefab* Bullet = nullptr;
};

} // namespace zg
