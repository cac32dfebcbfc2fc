/*
 * Calls one hook on a list of behaviours, batching neighbours that share a table function into
 * runs so that one call serves a whole range. Add keeps the runs current while they are valid;
 * RemoveDead only marks them stale, and the next Call rebuilds them before walking the list. A
 * behaviour without a table function gets a run of its own and is called by itself.
 */
#include "engine/internal/HookList.h"

#include <algorithm>

namespace zg::detail {

HookTable::Run HookList::RunOf(const MonoBehaviour& b) const {
    const HookTable* t = b._hookTable;
    switch (_which) {
    case Which::FixedUpdate:
        return t ? t->fixedUpdate : nullptr;
    case Which::Update:
        return t ? t->update : nullptr;
    case Which::LateUpdate:
        return t ? t->lateUpdate : nullptr;
    }
    return nullptr;
}

void HookList::Add(MonoBehaviour& b) {
    _items.push_back(HookEntry{&b, &b.transform()});
    // Stale runs hold old indices, so there is nothing to extend: Rebuild will cover the new entry
    // too.
    if (_dirty) return;
    const HookTable::Run fn = RunOf(b);
    // With a last run of {fn, 0, 3}, a fourth item with the same fn has at = 3, which equals end,
    // so the run grows to {fn, 0, 4}.
    const uint32_t at = static_cast<uint32_t>(_items.size() - 1);
    // Extending the last run in place is safe during a call: the caller copied it.
    if (fn && !_runs.empty() && _runs.back().fn == fn && _runs.back().end == at)
        ++_runs.back().end;
    else
        _runs.push_back(Run{fn, at, at + 1});
}

void HookList::Rebuild() {
    _runs.clear();
    for (uint32_t i = 0; i < _items.size(); ++i) {
        const HookTable::Run fn = RunOf(*_items[i].behaviour);
        if (fn && !_runs.empty() && _runs.back().fn == fn && _runs.back().end == i)
            ++_runs.back().end;
        else
            _runs.push_back(Run{fn, i, i + 1});
    }
    _dirty = false;
}

void HookList::Call() {
    if (_dirty) Rebuild();
    // Both counts are taken first, because a hook may add behaviours and so lengthen either
    // vector.
    const size_t n = _runs.size();
    const uint32_t items = static_cast<uint32_t>(_items.size());
    for (size_t r = 0; r < n; ++r) {
        Run run = _runs[r];
        run.end = std::min(run.end, items); // what was added during this call waits
        if (run.fn) {
            run.fn(_items, run.begin, run.end);
            continue;
        }
        for (size_t i = run.begin; i < run.end; ++i) {
            MonoBehaviour* b = _items[i].behaviour;
            // An earlier hook in this pass may have switched this one off.
            if (!b->_live) continue;
            switch (_which) {
            case Which::FixedUpdate:
                b->FixedUpdate();
                break;
            case Which::Update:
                b->Update();
                break;
            case Which::LateUpdate:
                b->LateUpdate();
                break;
            }
        }
    }
}

// Removal keeps the order but shifts indices, so it must not happen while Call is walking the
// list.
void HookList::RemoveDead() {
    const size_t before = _items.size();
    _items.erase(std::remove_if(_items.begin(), _items.end(),
                                [](const HookEntry& e) { return e.behaviour->_destroyed; }),
                 _items.end());
    if (_items.size() != before) _dirty = true;
}

} // namespace zg::detail
