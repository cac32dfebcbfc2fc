#pragma once
// TempPools gives every kind of spawned effect one parent ("Bullets", "Fires",
// "Bombs", ...) under a top-level "TempPools" object, so that spawned objects
// are grouped by kind. The root and its groups are ordinary scene objects that
// go with their scene; both are made again on demand, so a caller always gets
// a live parent.

#include "engine/Ref.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace zg {

class Transform;

class TempPools {
public:
    static Transform* GetRoot();
    // The group named key, created under the root on first use.
    static Transform* GetPool(std::string_view key);

private:
    static inline Ref<Transform> _root;
    static inline std::map<std::string, Ref<Transform>, std::less<>> _pools;
};

} // namespace zg
