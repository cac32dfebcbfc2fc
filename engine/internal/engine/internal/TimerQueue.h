#pragma once
// TimerQueue holds the delayed and repeating calls of behaviours (Invoke,
// InvokeRepeating). Due calls come off a heap ordered by due time, then by the
// order of scheduling, so a frame costs only what fires; each behaviour keeps a
// list of its own calls, so cancelling or asking one behaviour's calls never
// looks at anyone else's. A repeating call that fell behind catches up one call
// at a time, in due order with the others; a call may schedule and cancel calls
// (its own included) while it runs.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zg::detail {

class TimerQueue {
public:
    using Key = MonoBehaviour::MethodKey;

    // interval < 0: once.
    void Schedule(MonoBehaviour& owner, const Key& key, std::function<void()> fn, double due, float interval);
    // key null: all of owner's calls.
    void Cancel(MonoBehaviour& owner, const Key* key);
    bool Pending(const MonoBehaviour& owner, const Key& key) const;
    void RunDue(double now);
    void Clear();
    size_t size() const { return _slots.size() - _free.size(); }

private:
    static constexpr uint32_t None = 0;
    struct Timer {
        Ref<MonoBehaviour> owner;
        Key key{};
        std::function<void()> fn;
        double due = 0;
        uint64_t order = 0;
        float interval = -1.f;
        bool live = false;
        uint32_t prev = None, next = None; // the owner's list, by slot + 1
    };
    struct Due {
        double due;
        uint64_t order;
        uint32_t slot;
    };
    static bool Later(const Due& a, const Due& b) {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
    void Push(uint32_t slot);
    void Unlink(uint32_t slot);
    void Free(uint32_t slot);

    std::vector<Timer> _slots;
    std::vector<uint32_t> _free;
    std::vector<Due> _heap;
    uint64_t _order = 0;
    uint32_t _firing = UINT32_MAX; // freed only after its call returns
};

} // namespace zg::detail
