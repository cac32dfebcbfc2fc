#pragma once
// EventThread is a simulated network's own thread. The game's thread hands it
// commands; a command, run on this thread at the start of the next frame, reads
// the network's state and schedules events; each event is raised on this thread
// at the first frame whose real time has reached its time, stamped with that
// time, so that what it posts to the main thread is due then. Events of equal
// time are raised in the order they were scheduled. The thread is a producer of
// the main-thread dispatcher (engine/MainThreadDispatcher.h): it runs only while
// a frame waits for it, and a frame waits only when it has work or an event due.

#include "engine/MainThreadDispatcher.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zg::sdk {

class EventThread {
public:
    explicit EventThread(std::string name);
    ~EventThread();
    EventThread(const EventThread&) = delete;
    EventThread& operator=(const EventThread&) = delete;

    // Any other thread.
    void Command(std::function<void()> fn);
    // This thread only (from a command or an event).
    void Schedule(double at, std::function<void()> fn);
    // Ends the thread and drops what is left; safe to call twice.
    void Stop();

private:
    struct Event {
        double at;
        uint64_t order;
        std::function<void()> fn;
    };
    static bool Later(const Event& a, const Event& b);
    void Run();

    MainThreadDispatcher::Producer _producer;
    std::mutex _mutex;
    std::vector<std::function<void()>> _commands;
    std::vector<Event> _events; // a heap by time, then order; this thread only
    uint64_t _order = 0;
    std::thread _thread;
};

} // namespace zg::sdk
