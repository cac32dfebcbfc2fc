/*
 * Runs coroutines on behalf of behaviours. Start resumes one at once up to its first wait, Queue
 * files it by the kind of wait, and ResumeFixed and ResumeFrame gather what is due into _batch for
 * RunBatch. End only unlinks a sequence; its coroutine frame and slot last until DropEnded, so a
 * coroutine can be stopped while it runs. Each owner heads a linked list of its sequences, with
 * links stored as slot + 1.
 */
#include "engine/internal/SequenceRunner.h"

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"

#include <algorithm>

namespace zg::detail {

void SequenceRunner::Start(MonoBehaviour& owner, Coroutine routine) {
    // The runner owns the handle from here and must destroy it, also when the start is refused.
    Coroutine::Handle h = routine.Release();
    if (!h) return;
    if (!owner.gameObject().activeInHierarchy()) {
        // A sequence of an inactive object would be stopped at once anyway.
        h.destroy();
        return;
    }
    uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Sequence& s = _slots[slot];
    s.owner = &owner;
    s.handle = h;
    s.id = _nextId++;
    s.live = true;
    s.prev = None;
    s.next = owner._sequences;
    if (owner._sequences != None) _slots[owner._sequences - 1].prev = slot + 1;
    owner._sequences = slot + 1;
    // Must come last: the coroutine may start others, which can move the slots and leave s
    // dangling.
    Resume(slot);
}

void SequenceRunner::Resume(uint32_t slot) {
    Coroutine::Handle h = _slots[slot].handle;
    // Reset so that an await which sets no wait kind is not queued under the previous one.
    h.promise().wait = WaitKind::None;
    h.resume();
    // The slots may have moved while it ran.
    if (!_slots[slot].live) return; // stopped from inside
    if (h.done()) {
        End(slot);
        return;
    }
    Queue(slot);
}

void SequenceRunner::Queue(uint32_t slot) {
    const Sequence& s = _slots[slot];
    Coroutine::promise_type& p = s.handle.promise();
    switch (p.wait) {
    case WaitKind::Seconds:
        _seconds.push_back(Waiting{p.wakeTime, s.id, slot});
        std::push_heap(_seconds.begin(), _seconds.end(), Later);
        break;
    case WaitKind::FixedUpdate:
        _fixed.push_back(Waiting{static_cast<double>(_fixedSteps), s.id, slot});
        break;
    case WaitKind::NextFrame:
        _frame.push_back(Waiting{static_cast<double>(_frameCount), s.id, slot});
        break;
    case WaitKind::None:
        break; // it awaited something the engine does not resume: it waits until stopped
    }
}

void SequenceRunner::End(uint32_t slot) {
    Sequence& s = _slots[slot];
    // Makes a second End harmless, so a slot enters _ended only once.
    if (!s.live) return;
    s.live = false;
    // Only the newest sequence is the owner's head; for the others the neighbours' links are
    // enough.
    if (MonoBehaviour* owner = s.owner.Get(); owner && owner->_sequences == slot + 1)
        owner->_sequences = s.next;
    if (s.prev != None) _slots[s.prev - 1].next = s.next;
    if (s.next != None) _slots[s.next - 1].prev = s.prev;
    s.prev = s.next = None;
    s.owner.Reset();
    _ended.push_back(slot);
}

void SequenceRunner::StopAll(MonoBehaviour& owner) {
    // End moves the owner's head to the next sequence, which is what ends this loop.
    while (owner._sequences != None)
        End(owner._sequences - 1);
}

void SequenceRunner::RunBatch() {
    // Ids rise with each start, so older sequences resume first: ids 9 and 4 due together run as
    // 4, 9, even if 9's time came earlier.
    std::sort(_batch.begin(), _batch.end(), [](const Waiting& a, const Waiting& b) { return a.id < b.id; });
    for (const Waiting& w : _batch) {
        // Checked again because a coroutine resumed earlier in the batch may have stopped this
        // one.
        if (!Valid(w)) continue;
        if (!_slots[w.slot].owner) {
            End(w.slot);
            continue;
        }
        Resume(w.slot);
    }
    _batch.clear();
    DropEnded();
}

// A wait records the step count at which it began and needs a larger one: begun at step 7, it
// stays in _keep for 7 and resumes at 8.
void SequenceRunner::ResumeFixed(int64_t fixedSteps) {
    _batch.clear();
    _keep.clear();
    for (const Waiting& w : _fixed) {
        if (!Valid(w)) continue;
        (w.at < static_cast<double>(fixedSteps) ? _batch : _keep).push_back(w);
    }
    // Swapped before the batch runs, so that new waits land in the list that is kept.
    _fixed.swap(_keep);
    RunBatch();
}

void SequenceRunner::ResumeFrame(double now, int64_t frame) {
    _batch.clear();
    while (!_seconds.empty() && _seconds.front().at <= now) {
        std::pop_heap(_seconds.begin(), _seconds.end(), Later);
        if (Valid(_seconds.back())) _batch.push_back(_seconds.back());
        _seconds.pop_back();
    }
    _keep.clear();
    for (const Waiting& w : _frame) {
        if (!Valid(w)) continue;
        (w.at < static_cast<double>(frame) ? _batch : _keep).push_back(w);
    }
    _frame.swap(_keep);
    RunBatch();
}

void SequenceRunner::DropEnded() {
    for (uint32_t slot : _ended) {
        Sequence& s = _slots[slot];
        if (s.handle) s.handle.destroy();
        s.handle = {};
        _free.push_back(slot);
    }
    _ended.clear();
}

// Not to be called from inside a coroutine, since it destroys every frame.
void SequenceRunner::Clear() {
    for (uint32_t slot = 0; slot < _slots.size(); ++slot)
        End(slot);
    DropEnded();
    _slots.clear();
    _free.clear();
    _seconds.clear();
    _fixed.clear();
    _frame.clear();
}

} // namespace zg::detail
