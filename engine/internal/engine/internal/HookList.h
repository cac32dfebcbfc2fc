#pragma once
// HookList is the list of behaviours whose type overrides one frame hook
// (FixedUpdate, Update or LateUpdate), in creation order, which is the order
// they are called in. Consecutive behaviours of one type form a run that is
// called by a loop made for that type, without virtual calls, so a crowd of
// soldiers costs what its code costs. Behaviours added while the hook runs wait
// for the next call; the dead are dropped by RemoveDead, never during a call.

#include "engine/MonoBehaviour.h"

#include <cstdint>
#include <vector>

namespace zg::detail {

class HookList {
public:
    enum class Which { FixedUpdate, Update, LateUpdate };
    explicit HookList(Which which) : _which(which) {}

    void Add(MonoBehaviour& b);
    void Call();
    void RemoveDead();
    size_t size() const { return _items.size(); }

private:
    struct Run {
        HookTable::Run fn;
        uint32_t begin, end;
    };
    HookTable::Run RunOf(const MonoBehaviour& b) const;
    void Rebuild();

    Which _which;
    std::vector<HookEntry> _items;
    std::vector<Run> _runs;
    bool _dirty = false;
};

} // namespace zg::detail
