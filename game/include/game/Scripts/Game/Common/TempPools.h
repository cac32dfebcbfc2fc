#pragma once
// TempPools gives every kind of spawned effect one parent ("Bullets", "Fires",
// "Bombs", ...) under a top-level "TempPools" object, so that spawned objects
// are grouped by kind. The root and its groups are ordinary scene objects that
// go with their scene; both are made again on demand, so a caller always gets
// a live parent.

#include "engine/Math.h"
#include "engine/Ref.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace zg {

class GameObject;
class Prefab;
class Transform;

class TempPools {
public:
    static Transform* GetRoot();
    // The group named key, created under the root on first use.
    static Transform* GetPool(std::string_view key);
    // The way every pooled effect appears: a copy of the template from its pool,
    // under the group, at position. A missing template or a failed spawn logs the
    // caller's message and gives null; the copy's own start-up has already run.
    static GameObject* SpawnInGroup(const Prefab* templateObject, std::string_view group,
                                    const Vector3& position, std::string_view missingMessage = "",
                                    std::string_view failedMessage = "");

private:
    static inline Ref<Transform> _root;
    static inline std::map<std::string, Ref<Transform>, std::less<>> _pools;
};

} // namespace zg
