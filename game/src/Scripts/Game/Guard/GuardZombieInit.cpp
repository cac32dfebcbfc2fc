/*
 * Refills the guard scene once at its start from the saved zombie count, scattering zombies over a
 * rectangle set by this node's position and scale. The Zombies node is looked up first, because
 * CreateZombie parents to it.
 */
#include "game/Scripts/Game/Guard/GuardZombieInit.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Random.h"
#include "game/Scripts/Game/Guard/GuardPrefabList.h"
#include "game/Scripts/Game/Guard/GuardZombieAI.h"
#include "game/Scripts/Game/Guard/GuardZombieCreate.h"

namespace zg {

void GuardZombieInit::Start() {
    Transform* parent = transform().parent();
    ZombieParent = parent ? parent->Find("Zombies") : nullptr;
    const int32_t count = GuardZombieCreate::GetZombiesCount();
    // Each saved zombie returns with about even odds: a stored 20 gives around 10.
    for (int32_t i = 0; i < count; ++i)
        if (Random::value() <= 0.5f) CreateZombie();
}

void GuardZombieInit::CreateZombie() {
    GameObject* zombie = GuardPrefabList::CreateRandomZombie(ZombieParent.Get());
    if (!zombie) return;
    Transform& t = zombie->transform();
    const Vector3 area = transform().localScale();
    const float dx = Random::Range(-area.x, area.x);
    const float dz = Random::Range(-area.z, area.z);
    const Vector3 centre = transform().position();
    t.SetPosition(Vector3(centre.x + dx, t.position().y, centre.z + dz));
    zombie->AddComponent<GuardZombieAI>();
}

} // namespace zg
