#pragma once
// BattlePool keeps one pool of reusable copies per template, so that bullets and
// effects spawned at every shot, hit and death reuse parked objects instead of
// being created and destroyed. The template's address is the pool's key. Pools
// live for the whole run, across scene changes: a pool never destroys or trims
// its copies, skips the ones that something else destroyed, and numbers the
// copies it makes "<template> (n)" without ever restarting while it lives. The
// table goes with its engine, so the next engine in a process starts with none.

#include "engine/Component.h"
#include "engine/Ref.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zg {

class GameObject;
class Prefab;
class Transform;

class BattlePool {
public:
    static constexpr int32_t DefaultPoolSize = 3;

    // The copies of one template: parked ones on a stack, last parked first reused.
    class Pool : public std::enable_shared_from_this<Pool> {
    public:
        Pool(const Prefab* templateObject, int32_t initialQty);
        // An active copy: the most recently parked one that still exists, else a new one.
        GameObject* Spawn();
        void Despawn(GameObject* obj);

    private:
        int32_t _nextId = 1;
        std::vector<Ref<GameObject>> _inactive;
        const Prefab* _template = nullptr;
    };

    // Attached to every copy a pool makes. It shares ownership of the pool, so a
    // copy made before Clear still goes home to its old pool.
    class PoolMember final : public Component {
    public:
        std::shared_ptr<Pool> MyPool;

    private:
        friend class Pool;
        bool _parked = false;
    };

    // True when a new pool was made; false for no template or one that has a pool.
    static bool Init(const Prefab* templateObject, int32_t qty);
    // An active copy; null (with an error) only when the template is missing.
    static GameObject* Spawn(const Prefab* templateObject);
    // Back to its pool, or destroyed when no pool made it.
    static void Despawn(GameObject* obj);
    // A new pool filled with qty parked copies under parent.
    static void Preload(const Prefab* templateObject, int32_t qty, Transform* parent);
    static void Clear();

private:
    using Table = std::unordered_map<const Prefab*, std::shared_ptr<Pool>>;
    static inline std::unique_ptr<Table> _pools;
};

} // namespace zg
