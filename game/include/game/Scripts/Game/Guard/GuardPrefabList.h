#pragma once
// GuardPrefabList is the home scene's registry of templates: the zombie kinds,
// the muzzle flash and the zombie death effect. One per scene, published in Inst
// at creation.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <vector>

namespace zg {

class GameObject;
class Prefab;
class Transform;

class GuardPrefabList : public MonoBehaviour {
public:
    static inline Ref<GuardPrefabList> Inst;

    std::vector<const Prefab*> Zombies;
    const Prefab* FireFx = nullptr;
    const Prefab* ZombieDeadFx = nullptr;

    void Awake() override;

    // A copy of a zombie kind picked at random, under parent, not yet walking;
    // null with an empty error when there is no registry, kind or parent.
    static GameObject* CreateRandomZombie(Transform* parent);
};

} // namespace zg
