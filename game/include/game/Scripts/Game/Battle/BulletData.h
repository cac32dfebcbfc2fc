#pragma once
// BulletData holds a bullet template's numbers: its lifetime, speed, base attack,
// the soldier whose upgrade level adds to the damage, and the explosion shown on
// a hit (which may be absent).

#include "engine/Component.h"

#include <cstdint>

namespace zg {

class Prefab;

class BulletData : public Component {
public:
    int32_t Index = 0;
    float BulletTime = 3.f;
    float Speed = 10.f;
    int32_t Atk = 1;
    const Prefab* Bomb = nullptr;
};

} // namespace zg
