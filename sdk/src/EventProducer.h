#pragma once
// EventProducer is where a simulated network's events come from: on a thread of
// its own, as a real network's SDK raises them, or on the main thread, in a
// build without threads (the browser's) or when Simulation says so; both give
// the same run. The game's thread hands it commands; a command, run at the
// start of the next frame, reads the network's state and schedules events; each
// event is raised at the first frame whose real time has reached its time,
// stamped with that time, so that what it posts to the main thread is due then.
// Events of equal time are raised in the order they were scheduled. It is a
// producer of the main-thread dispatcher (engine/MainThreadDispatcher.h): it
// runs only in a frame's first step, when it has work or an event due, on its
// thread while the frame waits for it or in the frame's own call of its pump.
// "The network's thread" in the networks' sources is whichever of the two runs it.

#include "engine/MainThreadDispatcher.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#if ZG_THREADS
#include <thread>
#endif

namespace zg::sdk {

class EventProducer {
public:
    // thread: on a thread of its own; a build without threads runs every one on the main thread.
    EventProducer(std::string name, bool thread);
    ~EventProducer();
    EventProducer(const EventProducer&) = delete;
    EventProducer& operator=(const EventProducer&) = delete;

    // Any thread, but not from a command or an event.
    void Command(std::function<void()> fn);
    // The network's thread only (from a command or an event).
    void Schedule(double at, std::function<void()> fn);
    // Ends the producer and drops what is left; safe to call twice. The game's
    // thread, never from a command or an event.
    void Stop();

private:
    struct Event {
        double at;
        uint64_t order;
        std::function<void()> fn;
    };
    using Pump = MainThreadDispatcher::Producer::Pump;
    static bool Later(const Event& a, const Event& b);
    // One turn in the frame at real time now: the commands, then the events due;
    // returns when the next event is due.
    double Produce(double now);

    MainThreadDispatcher::Producer _producer;
    std::mutex _mutex;
    std::vector<std::function<void()>> _commands;
    std::vector<Event> _events; // a heap by time, then order; the network's thread only
    uint64_t _order = 0;
#if ZG_THREADS
    std::thread _thread;
#endif
};

} // namespace zg::sdk
