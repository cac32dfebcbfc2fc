#pragma once
// ZombieData holds a zombie template's walking speed, copied into the zombie's
// behaviour when it starts.

#include "engine/Component.h"

namespace zg {

class ZombieData : public Component {
public:
    float Speed = 1.f;
};

} // namespace zg
