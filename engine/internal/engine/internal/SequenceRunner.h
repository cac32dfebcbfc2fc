#pragma once
// SequenceRunner resumes the timed sequences (coroutines) of behaviours. A
// sequence waits for game seconds, for the next fixed step or for the next
// frame; each kind of wait has its own queue (seconds on a heap), so a pass
// costs what wakes. Sequences that wake in the same pass resume in the order
// they were started. Each behaviour keeps a list of its own sequences, so
// stopping them never looks at anyone else's. A stopped or finished sequence's
// frame is destroyed at the next safe point (DropEnded), never while it runs.

#include "engine/Coroutine.h"
#include "engine/Ref.h"

#include <cstdint>
#include <vector>

namespace zg {
class MonoBehaviour;
}

namespace zg::detail {

class SequenceRunner {
public:
    // Runs routine at once up to its first wait.
    void Start(MonoBehaviour& owner, Coroutine routine);
    void StopAll(MonoBehaviour& owner);
    // After a fixed step's FixedUpdate: the sequences that waited for it.
    void ResumeFixed(int64_t fixedSteps);
    // After Update: the sequences whose seconds are up and those that waited
    // for a frame in an earlier frame.
    void ResumeFrame(double now, int64_t frame);
    void DropEnded();
    void Clear();
    // The engine's counters, which a new wait for a step or a frame is stamped with.
    void SetClock(int64_t fixedSteps, int64_t frame) {
        _fixedSteps = fixedSteps;
        _frameCount = frame;
    }
    size_t running() const { return _slots.size() - _free.size() - _ended.size(); }

private:
    static constexpr uint32_t None = 0;
    struct Sequence {
        Ref<MonoBehaviour> owner;
        Coroutine::Handle handle;
        uint64_t id = 0; // start order
        bool live = false;
        uint32_t prev = None, next = None; // the owner's list, by slot + 1
    };
    struct Waiting {
        double at; // wake time, or the step or frame it waited in
        uint64_t id;
        uint32_t slot;
    };
    static bool Later(const Waiting& a, const Waiting& b) { return a.at != b.at ? a.at > b.at : a.id > b.id; }
    void Resume(uint32_t slot);
    void Queue(uint32_t slot);
    void End(uint32_t slot);
    bool Valid(const Waiting& w) const { return _slots[w.slot].live && _slots[w.slot].id == w.id; }
    void RunBatch();

    std::vector<Sequence> _slots;
    std::vector<uint32_t> _free, _ended;
    std::vector<Waiting> _seconds; // a heap
    std::vector<Waiting> _fixed, _frame, _batch, _keep;
    uint64_t _nextId = 1;
    int64_t _fixedSteps = 0, _frameCount = 0;
};

} // namespace zg::detail
