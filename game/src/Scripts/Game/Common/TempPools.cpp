/*
 * Spawns pooled copies and sorts them under named group objects below a common root. Root and
 * groups are held through Refs and made again when they are gone, so callers may ask for a group
 * at any time.
 */
#include "game/Scripts/Game/Common/TempPools.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/Scripts/Game/Common/BattlePool.h"

namespace zg {

Transform* TempPools::GetRoot() {
    if (!_root) _root = &GameObject::Create("TempPools")->transform();
    return _root.Get();
}

Transform* TempPools::GetPool(std::string_view key) {
    auto it = _pools.find(key);
    if (it == _pools.end()) it = _pools.emplace(std::string(key), Ref<Transform>()).first;
    // A group left behind by an earlier scene is made again in this one.
    if (!it->second) {
        GameObject* group = GameObject::Create(std::string(key));
        group->transform().SetParent(GetRoot());
        it->second = &group->transform();
    }
    return it->second.Get();
}

GameObject* TempPools::SpawnInGroup(const Prefab* templateObject, std::string_view group,
                                    const Vector3& position, std::string_view missingMessage,
                                    std::string_view failedMessage) {
    if (!templateObject) {
        Debug::LogError(missingMessage);
        return nullptr;
    }
    GameObject* copy = BattlePool::Spawn(templateObject);
    if (!copy) {
        Debug::LogError(failedMessage);
        return nullptr;
    }
    // Spawn has already activated the copy, so its OnEnable runs before this parent and position
    // are set and must not depend on them. The position comes last so that the parent cannot shift
    // it.
    copy->transform().SetParent(GetPool(group));
    copy->transform().SetPosition(position);
    return copy;
}

} // namespace zg
