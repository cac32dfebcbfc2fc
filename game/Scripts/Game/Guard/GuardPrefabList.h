#pragma once
// GuardPrefabList is the home scene's registry of templates: the zombie kinds,
// the muzzle flash and the zombie death effect. One per scene, published in Inst
// at creation.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <vector>

namespace zg {

class Prefab;

class GuardPrefabList : public MonoBehaviour {
public:
    static inline Ref<GuardPrefabList> Inst;

    std::vector<const Prefab*> Zombies;
    const Prefab* FireFx = nullptr;
    const Prefab* ZombieDeadFx = nullptr;

    void Awake() override;
};

} // namespace zg
