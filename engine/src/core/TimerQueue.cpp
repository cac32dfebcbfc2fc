/*
 * Runs delayed and repeating calls for behaviours, earliest due first. Timers sit in reusable
 * slots, while a heap holds their due time, order number and slot. Cancelling leaves the heap
 * alone: RunDue skips an entry whose timer is dead or has another order number. Each owner heads a
 * linked list of its timers, with links stored as slot + 1.
 */
#include "engine/internal/TimerQueue.h"

#include <algorithm>

namespace zg::detail {

void TimerQueue::Schedule(MonoBehaviour& owner, const Key& key, std::function<void()> fn, double due,
                          float interval) {
    uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Timer& t = _slots[slot];
    t.owner = &owner;
    t.key = key;
    t.fn = std::move(fn);
    t.due = due;
    t.interval = interval;
    // A new number each time, so an old heap entry for a reused slot cannot fire the new timer.
    t.order = _order++;
    t.live = true;
    // Newest first in the owner's list; the list's order does not matter.
    t.prev = None;
    t.next = owner._timers;
    if (owner._timers != None) _slots[owner._timers - 1].prev = slot + 1;
    owner._timers = slot + 1;
    Push(slot);
}

void TimerQueue::Push(uint32_t slot) {
    _heap.push_back(Due{_slots[slot].due, _slots[slot].order, slot});
    std::push_heap(_heap.begin(), _heap.end(), Later);
}

void TimerQueue::Unlink(uint32_t slot) {
    Timer& t = _slots[slot];
    if (MonoBehaviour* owner = t.owner.Get(); owner && owner->_timers == slot + 1) owner->_timers = t.next;
    if (t.prev != None) _slots[t.prev - 1].next = t.next;
    if (t.next != None) _slots[t.next - 1].prev = t.prev;
    t.prev = t.next = None;
}

void TimerQueue::Free(uint32_t slot) {
    Timer& t = _slots[slot];
    if (t.live) Unlink(slot);
    t.live = false;
    t.owner.Reset();
    // Reusing the slot now would let RunDue put the old function into a new timer.
    if (slot == _firing) return; // RunDue frees it when the call returns
    t.fn = nullptr;
    _free.push_back(slot);
}

void TimerQueue::Cancel(MonoBehaviour& owner, const Key* key) {
    for (uint32_t at = owner._timers; at != None;) {
        const uint32_t slot = at - 1;
        // Read before Free, which clears the links. A null key cancels all of the owner's timers.
        at = _slots[slot].next;
        if (!key || _slots[slot].key == *key) Free(slot);
    }
}

bool TimerQueue::Pending(const MonoBehaviour& owner, const Key& key) const {
    for (uint32_t at = owner._timers; at != None; at = _slots[at - 1].next)
        if (_slots[at - 1].key == key) return true;
    return false;
}

void TimerQueue::RunDue(double now) {
    // The guard only stops a call that keeps scheduling itself with no delay.
    for (int guard = 0; guard < 100000 && !_heap.empty() && _heap.front().due <= now; ++guard) {
        std::pop_heap(_heap.begin(), _heap.end(), Later);
        const Due d = _heap.back();
        _heap.pop_back();
        Timer& t = _slots[d.slot];
        if (!t.live || t.order != d.order) continue; // cancelled, or moved on by a repeat
        if (!t.owner) {
            Free(d.slot);
            continue;
        }
        // A negative interval means once. The slot is freed before the call, so the function can
        // schedule itself again under the same key.
        if (t.interval < 0) {
            std::function<void()> fn = std::move(t.fn);
            Free(d.slot);
            fn();
            continue;
        }
        // Counts from the last due time, so repeats do not drift. Due at 1.0 with interval 0.5, at
        // now = 2.2 it fires for 1.0, 1.5 and 2.0, then waits for 2.5. The minimum keeps a zero
        // interval moving.
        t.due += std::max(t.interval, 1e-4f);
        t.order = _order++;
        Push(d.slot);
        _firing = d.slot;
        // Moved out while it runs: the slots may move as it schedules more calls.
        std::function<void()> fn = std::move(_slots[d.slot].fn);
        fn();
        _firing = UINT32_MAX;
        // Looked up again, since t may dangle after the call. If the call cancelled its own timer,
        // the slot is released here.
        Timer& after = _slots[d.slot];
        if (after.live)
            after.fn = std::move(fn);
        else {
            after.fn = nullptr;
            _free.push_back(d.slot);
        }
    }
}

void TimerQueue::Clear() {
    // Free also resets the owners' list heads, which would otherwise point into the emptied slots.
    for (uint32_t slot = 0; slot < _slots.size(); ++slot)
        if (_slots[slot].live) Free(slot);
    _slots.clear();
    _free.clear();
    _heap.clear();
}

} // namespace zg::detail
