/*
 * Runs functions posted from any thread on the thread that calls RunDue, once a frame. RunDue
 * publishes the frame time, runs the pumped producers, waits for the threaded ones that are due,
 * then takes the ready calls from the queue and runs them. A threaded producer gets its turn from
 * WaitForFrame and ends it with Produced; calls it posts while a Stamp lives carry a due time and
 * its number. One mutex guards the queue, the producer list and the producers' flags.
 */
#include "engine/MainThreadDispatcher.h"

#include "engine/Check.h"
#include "engine/Component.h"
#include "engine/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <tuple>

namespace zg {
namespace {

// Kept per thread, so a stamp marks only calls posted by the thread that set it.
struct StampState {
    bool active = false;
    uint32_t producer = 0;
    double due = 0;
};
thread_local StampState tStamp;

// Long enough for a thread that a loaded machine or a sanitizer slows down.
constexpr std::chrono::seconds kProducerPatience{5};

} // namespace

struct MainThreadDispatcher::State {
    std::mutex mutex;
    std::condition_variable frameChanged;
    std::condition_variable producerAnswered;
    std::vector<Call> queue;
    std::vector<Producer*> producers;
    uint32_t nextProducer = 1;
    // Numbers calls as they enter the queue; the last tie-breaker when a batch is sorted.
    uint64_t order = 0;
    uint64_t frame = 0;
    double frameTime = 0;
    // True only while RunDue waits for producers; WaitForFrame lets no thread start a turn outside
    // that time.
    bool waiting = false;
};

MainThreadDispatcher::State& MainThreadDispatcher::Shared() {
    // Never deleted, so a producer destroyed during program exit still finds a valid mutex.
    static State* state = new State;
    return *state;
}

void MainThreadDispatcher::Push(Call call) {
    if (tStamp.active) {
        call.stamped = true;
        call.due = tStamp.due;
        call.producer = tStamp.producer;
    }
    State& st = Shared();
    std::lock_guard<std::mutex> lock(st.mutex);
    call.order = st.order++;
    st.queue.push_back(std::move(call));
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

// Needs the mutex held. With _next = 2.0 a producer is caught up at now = 1.5 but not at 2.0,
// where its work is due.
bool MainThreadDispatcher::CaughtUp(const Producer& p, double now) {
    // A pumped one had its turn before the frame waits for any thread.
    if (p._stopped || p._pump) return true;
    // One that already made a frame give up is not waited for again until it answers.
    if (p._reported) return true;
    return !p._woken && !p._busy && p._next > now;
}

void MainThreadDispatcher::RunPumps(double now) {
    State& st = Shared();
    // By number, not address: an earlier pump may end a producer and a new one take its place.
    std::vector<uint32_t> due;
    {
        std::lock_guard<std::mutex> lock(st.mutex);
        for (const Producer* p : st.producers)
            if (p->_pump && !p->_stopped && (p->_woken || p->_next <= now)) due.push_back(p->_id);
    }
    for (uint32_t id : due) {
        Producer* p = nullptr;
        {
            std::lock_guard<std::mutex> lock(st.mutex);
            for (Producer* q : st.producers)
                if (q->_id == id && !q->_stopped) p = q;
            if (!p) continue;
            // Cleared before the pump runs, so a Wake during the pump counts for the next frame.
            p->_woken = false;
        }
        // Unlocked: what the pump posts takes the mutex.
        const double next = p->_pump(now);
        // The pointer is used again here, so a pump must not destroy its own producer.
        std::lock_guard<std::mutex> lock(st.mutex);
        p->Answered(next, now);
    }
}

int MainThreadDispatcher::RunDue(double now) {
    std::vector<Call> batch;
    std::vector<std::string> late;
    {
        State& st = Shared();
        {
            std::lock_guard<std::mutex> lock(st.mutex);
            st.frameTime = now;
            ++st.frame;
        }
        RunPumps(now);
        std::unique_lock<std::mutex> lock(st.mutex);
        const auto all = [&] {
            return std::all_of(st.producers.begin(), st.producers.end(),
                               [&](const Producer* p) { return CaughtUp(*p, now); });
        };
        // Producers with nothing to do are not even woken.
        if (!all()) {
            // Set under the lock; wait_for then releases the mutex, which lets the notified
            // threads see it and begin.
            st.waiting = true;
            st.frameChanged.notify_all();
            if (!st.producerAnswered.wait_for(lock, kProducerPatience, all)) {
                for (Producer* p : st.producers)
                    if (!CaughtUp(*p, now)) {
                        p->_reported = true;
                        late.push_back(p->_name);
                    }
            }
            st.waiting = false;
        }
        // Unstamped calls always go now. At now = 1.0 a stamped call due at 0.9 goes too, while
        // one due at 1.2 stays queued.
        if (!st.queue.empty()) {
            std::vector<Call> later;
            for (Call& c : st.queue)
                (c.stamped && c.due > now ? later : batch).push_back(std::move(c));
            st.queue.swap(later);
        }
    }
    // The mutex is free from here on, so the calls below may post; what they post waits for the
    // next RunDue.
    for (const std::string& name : late)
        Debug::LogWarning("{0} did not answer within {1} s; this frame goes on without it", name,
                          kProducerPatience.count());
    // Unstamped calls come first, then stamped ones by due time, producer number and posting
    // order. Of two calls due at 1.0, producer 1's runs before producer 2's whichever thread was
    // faster.
    std::sort(batch.begin(), batch.end(), [](const Call& a, const Call& b) {
        return std::tie(a.stamped, a.due, a.producer, a.order) <
               std::tie(b.stamped, b.due, b.producer, b.order);
    });
    // The owner is tested right before its call, so a call earlier in the batch can still end it.
    for (Call& c : batch)
        if (c.fn && (!c.owned || c.owner)) c.fn();
    // Counts the calls taken from the queue, including those skipped for a lost owner.
    return static_cast<int>(batch.size());
}

void MainThreadDispatcher::Clear() {
    State& st = Shared();
    std::lock_guard<std::mutex> lock(st.mutex);
    st.queue.clear();
}

// ---- producers

MainThreadDispatcher::Producer::Producer(std::string name, Pump pump)
    : _name(std::move(name)), _pump(std::move(pump)), _next(std::numeric_limits<double>::infinity()) {
    // With _next at infinity, a new producer has no turn until someone wakes it.
    State& st = Shared();
    std::lock_guard<std::mutex> lock(st.mutex);
    _id = st.nextProducer++;
    _seenFrame = st.frame;
    st.producers.push_back(this);
}

MainThreadDispatcher::Producer::~Producer() {
    State& st = Shared();
    std::lock_guard<std::mutex> lock(st.mutex);
    st.producers.erase(std::remove(st.producers.begin(), st.producers.end(), this), st.producers.end());
    // RunDue may be waiting for this producer; it has to test the shortened list again.
    st.producerAnswered.notify_all();
}

// Only sets the flag, which makes the producer due whatever _next says. The notify comes from
// RunDue when it finds someone not caught up.
void MainThreadDispatcher::Producer::Wake() {
    State& st = Shared();
    std::lock_guard<std::mutex> lock(st.mutex);
    _woken = true;
}

std::optional<double> MainThreadDispatcher::Producer::WaitForFrame() {
    ZG_CHECK(!_pump, "{0}: WaitForFrame on a pumped producer would wait forever. Its pump is called instead.",
             _name);
    State& st = Shared();
    std::unique_lock<std::mutex> lock(st.mutex);
    st.frameChanged.wait(lock, [&] {
        // The frame comparison keeps a fast thread from taking the same frame twice while RunDue
        // still waits for others.
        return _stopped || (st.waiting && st.frame != _seenFrame && (_woken || st.frameTime >= _next));
    });
    if (_stopped) return std::nullopt;
    _seenFrame = st.frame;
    // Cleared at the start of the turn, so a Wake during the work asks for another one. _busy
    // holds the frame until Produced.
    _woken = false;
    _busy = true;
    return st.frameTime;
}

void MainThreadDispatcher::Producer::Produced(double next) {
    State& st = Shared();
    std::lock_guard<std::mutex> lock(st.mutex);
    // Uses the latest frame time, which may be past the one this turn began with if RunDue gave up
    // waiting.
    Answered(next, st.frameTime);
    st.producerAnswered.notify_all();
}

// Needs the mutex held. At frameTime 2.0, a next of 1.5 becomes the smallest double above 2.0, so
// the producer counts as caught up for this frame and is due at the following one.
void MainThreadDispatcher::Producer::Answered(double next, double frameTime) {
    _busy = false;
    _reported = false;
    // Nothing can be due at a frame that has already run.
    _next = next > frameTime ? next : std::nextafter(frameTime, std::numeric_limits<double>::infinity());
}

// Releases both sides: WaitForFrame returns nullopt, and RunDue no longer waits. The producer
// stays listed until it is destroyed.
void MainThreadDispatcher::Producer::Stop() {
    State& st = Shared();
    std::lock_guard<std::mutex> lock(st.mutex);
    _stopped = true;
    st.frameChanged.notify_all();
    st.producerAnswered.notify_all();
}

MainThreadDispatcher::Producer::Stamp::Stamp(const Producer& producer, double due) {
    tStamp = StampState{true, producer._id, due};
}

// Stamps do not nest: ending an inner one leaves the thread unstamped, not back at the outer
// stamp.
MainThreadDispatcher::Producer::Stamp::~Stamp() {
    tStamp = StampState{};
}

} // namespace zg
