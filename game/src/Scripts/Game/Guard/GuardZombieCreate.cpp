/*
 * Keeps the guard scene supplied with zombies, adding one at a time under the Zombies child. Each
 * physics step tests the population against two caps and a timer, spawns, then saves the new head
 * count. GuardZombieInit reads that saved count through GetZombiesCount to refill the scene at its
 * next start.
 */
#include "game/Scripts/Game/Guard/GuardZombieCreate.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefab.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "game/Scripts/Common/StoreKeys.h"
#include "game/Scripts/Game/Battle/GameValue.h"
#include "game/Scripts/Game/Guard/GuardPrefabList.h"
#include "game/Scripts/Game/Guard/GuardZombieAI.h"

#include <algorithm>

namespace zg {

void GuardZombieCreate::Awake() {
    Inst = this;
}

void GuardZombieCreate::Start() {
    _bornPos = transform().Find("Born");
    _zombiesParent = transform().Find("Zombies");
    if (!_bornPos || !_zombiesParent) Debug::LogError("");
    _time = Time::time();
}

void GuardZombieCreate::FixedUpdate() {
    Transform* zombies = _zombiesParent.Get();
    if (!zombies || !_bornPos) return;
    const int32_t n = zombies->childCount();
    // Both caps let a spawn through at equality: at level 3 a crowd of 30 still grows to 31 and
    // stops there.
    if (n > 100) return;
    // In 64 bits: a stored level in the hundreds of millions would overflow 10 x L.
    if (n > 10 * static_cast<int64_t>(GameValue::GetLevel())) return;
    if (_time > Time::time()) return;
    // Counted from now, not from the missed due time, so a long wait at a cap builds up no
    // backlog.
    _time = Time::time() + Random::Range(CreateTime * 0.5f, CreateTime);
    CreateZombie();
    SetZombiesCount();
}

int32_t GuardZombieCreate::GetZombiesCount() {
    const int32_t stored = PlayerPrefs::GetInt(StoreKeys::ZombiesCount, 2);
    // Only 0 to 20 is ever written; a damaged or edited store must not fill the scene.
    if (stored < 0 || stored > 20) {
        Debug::LogWarning("ZombiesCount {0} is outside 0..20; using {1}", stored, std::clamp(stored, 0, 20));
        return std::clamp(stored, 0, 20);
    }
    return stored;
}

void GuardZombieCreate::SetZombiesCount() {
    if (!_zombiesParent) return;
    PlayerPrefs::SetInt(StoreKeys::ZombiesCount, std::min(_zombiesParent->childCount(), 20));
}

void GuardZombieCreate::CreateZombie() {
    Transform* born = _bornPos.Get();
    if (!born) {
        Debug::LogError("");
        return;
    }
    GameObject* zombie = GuardPrefabList::CreateRandomZombie(_zombiesParent.Get());
    if (!zombie) return;
    Transform& t = zombie->transform();
    // The marker's x scale is half the width of the strip: scale 3 at centre 10 gives x from 7 to
    // 13.
    const float s = born->localScale().x;
    const Vector3 centre = born->position();
    t.SetPosition(Vector3(centre.x + Random::Range(-s, s), t.position().y, centre.z));
    zombie->AddComponent<GuardZombieAI>();
}

} // namespace zg
