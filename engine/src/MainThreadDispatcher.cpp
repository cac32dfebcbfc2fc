/*
 * Brings calls posted on other threads to the thread that runs RunDue, and keeps producer threads
 * in step with frame time. RunDue publishes the frame's time, waits a bounded while for producers
 * with work due, then runs the ready calls in a fixed order. A producer loops: WaitForFrame gives
 * it the time, it posts under a Stamp, and Produced names its next due time and lets the frame go
 * on.
 */
#include "engine/MainThreadDispatcher.h"

#include "engine/Component.h"
#include "engine/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <tuple>

namespace zg {
namespace {

struct StampState {
    bool active = false;
    uint32_t producer = 0;
    double due = 0;
};
// Per thread, so a Stamp marks only posts made by the thread that holds it.
thread_local StampState tStamp;

// Long enough for a thread that a loaded machine or a sanitizer slows down.
constexpr std::chrono::seconds kProducerPatience{5};

} // namespace

void MainThreadDispatcher::Push(Call call) {
    if (tStamp.active) {
        call.stamped = true;
        call.due = tStamp.due;
        call.producer = tStamp.producer;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    call.order = _order++;
    _queue.push_back(std::move(call));
}

void MainThreadDispatcher::Post(std::function<void()> fn) {
    Call c;
    c.fn = std::move(fn);
    Push(std::move(c));
}

void MainThreadDispatcher::Post(Ref<Component> owner, std::function<void()> fn) {
    Call c;
    c.fn = std::move(fn);
    c.owner = owner;
    c.owned = true;
    Push(std::move(c));
}

bool MainThreadDispatcher::CaughtUp(const Producer& p, double now) {
    if (p._stopped) return true;
    // One that already made a frame give up is not waited for again until it answers.
    if (p._reported) return true;
    // With _next at 2.0, a frame at 1.9 passes without waiting and one at 2.0 waits.
    return !p._woken && !p._busy && p._next > now;
}

int MainThreadDispatcher::RunDue(double now) {
    std::vector<Call> batch;
    std::vector<std::string> late;
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _frameTime = now;
        ++_frame;
        const auto all = [&] {
            return std::all_of(_producers.begin(), _producers.end(),
                               [&](const Producer* p) { return CaughtUp(*p, now); });
        };
        // Producers with nothing to do are not even woken.
        if (!all()) {
            _waiting = true;
            _frameChanged.notify_all();
            // The wait releases the mutex, which producers need in order to post and answer.
            if (!_producerAnswered.wait_for(lock, kProducerPatience, all)) {
                for (Producer* p : _producers)
                    if (!CaughtUp(*p, now)) {
                        p->_reported = true;
                        late.push_back(p->_name);
                    }
            }
            _waiting = false;
        }
        if (!_queue.empty()) {
            // Stamped calls from the future stay queued: at now 1.0, one due at 1.5 is kept for a
            // later frame.
            std::vector<Call> later;
            for (Call& c : _queue)
                (c.stamped && c.due > now ? later : batch).push_back(std::move(c));
            _queue.swap(later);
        }
    }
    for (const std::string& name : late)
        Debug::LogWarning("{0} did not answer within {1} s; this frame goes on without it", name,
                          kProducerPatience.count());
    // Unstamped calls come first, in posting order; stamped ones follow by due time, then producer
    // id, so the result does not depend on which thread posted first.
    std::sort(batch.begin(), batch.end(), [](const Call& a, const Call& b) {
        return std::tie(a.stamped, a.due, a.producer, a.order) <
               std::tie(b.stamped, b.due, b.producer, b.order);
    });
    // The mutex is free here, so a call may post again; that lands in a later RunDue. The owner is
    // tested just before its call, because an earlier one in the batch may have destroyed it.
    for (Call& c : batch)
        if (c.fn && (!c.owned || c.owner)) c.fn();
    return static_cast<int>(batch.size());
}

void MainThreadDispatcher::Clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _queue.clear();
}

// ---- producers

MainThreadDispatcher::Producer::Producer(std::string name)
    : _name(std::move(name)), _next(std::numeric_limits<double>::infinity()) {
    std::lock_guard<std::mutex> lock(_mutex);
    _id = _nextProducer++;
    // Counts the current frame as seen; with _next infinite as well, no frame waits for a new
    // producer until it is woken or names a time.
    _seenFrame = _frame;
    _producers.push_back(this);
}

MainThreadDispatcher::Producer::~Producer() {
    std::lock_guard<std::mutex> lock(_mutex);
    _producers.erase(std::remove(_producers.begin(), _producers.end(), this), _producers.end());
    // A RunDue that is waiting must check again, now without this producer.
    _producerAnswered.notify_all();
}

void MainThreadDispatcher::Producer::Wake() {
    std::lock_guard<std::mutex> lock(_mutex);
    _woken = true;
}

std::optional<double> MainThreadDispatcher::Producer::WaitForFrame() {
    std::unique_lock<std::mutex> lock(_mutex);
    _frameChanged.wait(lock, [&] {
        return _stopped || (_waiting && _frame != _seenFrame && (_woken || _frameTime >= _next));
    });
    if (_stopped) return std::nullopt;
    _seenFrame = _frame;
    _woken = false;
    // Set under the same lock that clears _woken, so the frame keeps waiting until Produced.
    _busy = true;
    return _frameTime;
}

// A next time not after the frame's becomes the smallest double above it, since CaughtUp needs
// _next beyond now to release the frame.
void MainThreadDispatcher::Producer::Produced(double next) {
    std::lock_guard<std::mutex> lock(_mutex);
    _busy = false;
    _reported = false;
    // Nothing can be due at a frame that has already run.
    _next = next > _frameTime ? next : std::nextafter(_frameTime, std::numeric_limits<double>::infinity());
    _producerAnswered.notify_all();
}

void MainThreadDispatcher::Producer::Stop() {
    std::lock_guard<std::mutex> lock(_mutex);
    _stopped = true;
    _frameChanged.notify_all();
    _producerAnswered.notify_all();
}

MainThreadDispatcher::Producer::Stamp::Stamp(const Producer& producer, double due) {
    tStamp = StampState{true, producer._id, due};
}

// Clears the stamp rather than restoring an earlier one, so stamps on one thread must not nest.
MainThreadDispatcher::Producer::Stamp::~Stamp() {
    tStamp = StampState{};
}

} // namespace zg
