#pragma once
// GuardZombieInit fills the home scene with zombies when it starts, so that it
// does not begin empty: about half of the count stored on the last visit (each
// attempt succeeds with probability one half), scattered over its own area
// (centre = its position, half-extents = its local x and z scale), into the
// "Zombies" container beside it under the same parent.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

namespace zg {

class GuardZombieInit : public MonoBehaviour {
public:
    Ref<Transform> ZombieParent;

    void Start() override;
    void CreateZombie();
};

} // namespace zg
