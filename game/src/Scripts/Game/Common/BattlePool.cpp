/*
 * Reuses copies of prefabs instead of building and destroying them each time. There is one pool
 * per template, made on first use; Spawn takes a parked copy from it or makes a new one, then
 * activates it. A PoolMember on the copy points back to its pool, so Despawn needs nothing but the
 * object.
 */
#include "game/Scripts/Game/Common/BattlePool.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"

#include <string>
#include <string_view>

namespace zg {

BattlePool::Pool::Pool(const Prefab* templateObject, int32_t initialQty) : _template(templateObject) {
    _inactive.reserve(static_cast<size_t>(initialQty > 0 ? initialQty : 0));
}

GameObject* BattlePool::Pool::Spawn() {
    GameObject* obj = nullptr;
    while (!obj && !_inactive.empty()) {
        // Parked copies die with their scene; those are dropped here.
        obj = _inactive.back().Get();
        // The entry is removed whether or not its object still lives, so the loop ends after at
        // most one pass over the list.
        _inactive.pop_back();
    }
    if (!obj) {
        obj = Instantiate(_template, _template->position(), _template->rotation());
        // The template's own name, without the engine's "(Clone)".
        const std::string_view clone = "(Clone)";
        if (obj->name.ends_with(clone)) obj->name.resize(obj->name.size() - clone.size());
        obj->name += " (" + std::to_string(_nextId) + ")";
        ++_nextId;
        // This needs a pool owned by a shared_ptr, as Init makes it. Copies share that ownership,
        // so their pool outlives its removal from the table by Clear.
        obj->AddComponent<PoolMember>()->MyPool = shared_from_this();
    }
    // Cleared before activation, so that a copy returned from within its own OnEnable is not taken
    // for one already parked.
    if (PoolMember* member = obj->GetComponent<PoolMember>()) member->_parked = false;
    obj->SetActive(true);
    return obj;
}

void BattlePool::Pool::Despawn(GameObject* obj) {
    PoolMember* member = obj->GetComponent<PoolMember>();
    // A second return of a parked copy would let two spawns hand out one object.
    if (member && member->_parked) return;
    if (member) member->_parked = true;
    obj->SetActive(false);
    _inactive.emplace_back(obj);
}

// Returns true only when a new pool was made, which Preload uses to avoid filling one twice. qty
// reserves room in the list and creates no copies.
bool BattlePool::Init(const Prefab* templateObject, int32_t qty) {
    if (!_pools) {
        _pools = std::make_unique<Table>();
        // Templates are keyed by address, and the next engine's may reuse this one's.
        Engine::Get().OnShutdown([] { _pools.reset(); });
    }
    if (!templateObject || _pools->count(templateObject)) return false;
    _pools->emplace(templateObject, std::make_shared<Pool>(templateObject, qty));
    return true;
}

GameObject* BattlePool::Spawn(const Prefab* templateObject) {
    if (!templateObject) {
        Debug::LogError("BattlePool.Spawn: no template");
        return nullptr;
    }
    Init(templateObject, DefaultPoolSize);
    return (*_pools)[templateObject]->Spawn();
}

void BattlePool::Despawn(GameObject* obj) {
    if (!obj) return;
    if (PoolMember* member = obj->GetComponent<PoolMember>(); member && member->MyPool) {
        member->MyPool->Despawn(obj);
        return;
    }
    Debug::Log("Object '{0}' wasn't spawned from a pool. Destroying it instead.", obj->name);
    Destroy(obj);
}

void BattlePool::Preload(const Prefab* templateObject, int32_t qty, Transform* parent) {
    if (!Init(templateObject, qty)) return;
    // All copies are taken before any is returned. Returning each one inside the loop would hand
    // out the same copy every time and leave the pool with one.
    std::vector<GameObject*> copies;
    for (int32_t i = 0; i < qty; ++i) {
        GameObject* copy = Spawn(templateObject);
        copy->transform().SetParent(parent);
        copies.push_back(copy);
    }
    for (GameObject* copy : copies)
        Despawn(copy);
}

void BattlePool::Clear() {
    if (_pools) _pools->clear();
}

} // namespace zg
