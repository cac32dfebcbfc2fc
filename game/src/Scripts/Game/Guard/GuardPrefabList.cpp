/*
 * Gives access to the guard prefabs through an instance set in Awake, and creates a random zombie
 * under a given parent.
 */
#include "game/Scripts/Game/Guard/GuardPrefabList.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Random.h"

namespace zg {

void GuardPrefabList::Awake() {
    Inst = this;
}

GameObject* GuardPrefabList::CreateRandomZombie(Transform* parent) {
    GuardPrefabList* list = Inst.Get();
    if (!list || list->Zombies.empty() || !parent) {
        Debug::LogError("");
        return nullptr;
    }
    // The index relies on Range leaving out its upper bound: three prefabs give 0, 1 or 2.
    const int32_t pick = Random::Range(0, static_cast<int32_t>(list->Zombies.size()));
    GameObject* zombie = Instantiate(list->Zombies[static_cast<size_t>(pick)]);
    if (!zombie) {
        Debug::LogError("");
        return nullptr;
    }
    zombie->transform().SetParent(parent);
    return zombie;
}

} // namespace zg
