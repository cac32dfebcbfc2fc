/*
 * Two queues feed one consumer. Commands cross from other threads under the mutex; events sit in a
 * heap that takes no lock, because only commands and events touch it while the producer runs.
 * Produce empties the first, then raises what is due from the second, and its return value tells
 * the dispatcher when to come back.
 */
#include "EventProducer.h"

#include <algorithm>
#include <limits>

namespace zg::sdk {

bool EventProducer::Later(const Event& a, const Event& b) {
    // The standard heap keeps its greatest element in front, so ordering by "later" puts the
    // earliest there. Of (at 2, order 5) and (at 2, order 3), the first is later and the second is
    // raised first.
    return a.at != b.at ? a.at > b.at : a.order > b.order;
}

EventProducer::EventProducer(std::string name, bool thread)
    : _producer(std::move(name),
                ZG_THREADS && thread ? Pump() : Pump([this](double now) { return Produce(now); })) {
#if ZG_THREADS
    // In the body: the thread starts once everything it uses exists.
    if (thread)
        _thread = std::thread([this] {
            while (std::optional<double> now = _producer.WaitForFrame())
                _producer.Produced(Produce(*now));
        });
#endif
}

EventProducer::~EventProducer() {
    Stop();
}

void EventProducer::Command(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _commands.push_back(std::move(fn));
    }
    // After the command is queued: the frame that sees the wake finds it.
    _producer.Wake();
}

void EventProducer::Schedule(double at, std::function<void()> fn) {
    _events.push_back(Event{at, _order++, std::move(fn)});
    std::push_heap(_events.begin(), _events.end(),
                   [](const Event& a, const Event& b) { return Later(a, b); });
}

void EventProducer::Stop() {
    _producer.Stop();
#if ZG_THREADS
    // The join must come before the events are cleared, since the heap has no lock.
    if (_thread.joinable()) _thread.join();
#endif
    _events.clear();
    std::lock_guard<std::mutex> lock(_mutex);
    _commands.clear();
}

double EventProducer::Produce(double now) {
    std::vector<std::function<void()>> commands;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Taken out in one swap, so the commands run without the lock and Command never waits for
        // them.
        commands.swap(_commands);
    }
    for (std::function<void()>& c : commands)
        c();
    // The front is read anew each turn, so an event scheduled by another for now or earlier is
    // still raised in this frame.
    while (!_events.empty() && _events.front().at <= now) {
        std::pop_heap(_events.begin(), _events.end(), Later);
        // Moved out and popped before it runs: fn may call Schedule, which can reallocate the
        // vector.
        Event e = std::move(_events.back());
        _events.pop_back();
        MainThreadDispatcher::Producer::Stamp stamp(_producer, e.at);
        e.fn();
    }
    return _events.empty() ? std::numeric_limits<double>::infinity() : _events.front().at;
}

} // namespace zg::sdk
