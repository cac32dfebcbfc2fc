#pragma once
// MainThreadDispatcher is the one door from other threads into the game: Post
// may be called from any thread; the engine runs what was posted on the main
// thread, at the start of a frame (frame step 1). A call posted for an owner
// runs only if the owner still exists then, so a callback never reaches a
// behaviour that was destroyed while it waited; make the Ref on the main thread
// and hand it to the thread that posts. What is still queued when the engine
// goes away is dropped.
//
// Plain posts run at the start of the next frame, in posting order.
//
// Producers keep runs repeatable. A source of events on a clock of its own (a
// simulated outside service) registers a Producer. Its clock is the engine's
// real time, Time::realtimeSinceStartup(), the sum of the real frame deltas the
// engine was given, so a headless run has simulated real time. A producer comes
// in two forms that give the same run: on a thread of its own, or, where there
// are no threads (the browser), pumped by the frame on the main thread. The
// rules, the same for both:
//  - a Post made inside a Producer::Stamp(due) (on the producer's thread, or in
//    its pump) is stamped: it runs at the first frame whose real time is at or
//    past due, never earlier, and never later because a thread was slow;
//  - a producer runs in step 1 of a frame at real time R when it was given work
//    before the frame (Wake) or has something due at or before R (what it said
//    last, Produced or the pump's answer); an idle producer is not run at all,
//    so it costs a frame nothing;
//  - a producer runs only then, so what it changes is seen by the game at the
//    same frame on every run;
//  - the stamped calls due at R run after the plain ones, in (due time,
//    producer, posting order) order; producers are numbered as they register.
// A thread's turn: step 1 wakes it (a condition variable) and waits until it
// has said that it produced everything due at or before R; one that has not
// answered within a few seconds is reported once and not waited for in that
// frame: the game goes on, only repeatability is lost. A pump's turn: step 1
// calls it, producers in their order, before it waits for any thread, so a
// thread-free build never waits. A producer belongs to one engine: register it
// after the engine starts and end it before the engine goes (a pumped one on
// the main thread, never from its own pump). The dispatcher itself outlives
// every thread, so a producer still waiting when the process exits does not
// hold it up.

#include "engine/Ref.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zg {

class Component;

class MainThreadDispatcher {
public:
    static void Post(std::function<void()> fn);
    static void Post(Ref<Component> owner, std::function<void()> fn);
    // Frame step 1 at real time now: the producers' turns (their pumps called,
    // their threads waited for), then the plain calls posted so far and the
    // stamped ones due at now. What those calls post waits for the next frame.
    static int RunDue(double now);
    static void Clear();

    class Producer {
    public:
        // The main thread, in step 1 of a frame at real time now whenever a thread
        // would have been let run: produces what is due and answers as Produced.
        using Pump = std::function<double(double now)>;

        // name says who fell behind when a frame has to give up waiting. Without
        // a pump, a thread of the producer's own calls WaitForFrame and Produced.
        explicit Producer(std::string name, Pump pump = nullptr);
        ~Producer();
        Producer(const Producer&) = delete;
        Producer& operator=(const Producer&) = delete;

        // Any thread, after handing the producer new work: the next frame gives it
        // a turn to take it.
        void Wake();
        // The producer's thread: blocks until a frame needs it (it was woken, or
        // the frame's real time reached what Produced said) and returns that
        // frame's real time; nullopt once Stop was called.
        std::optional<double> WaitForFrame();
        // The producer's thread: everything due before next has been posted.
        void Produced(double next);
        // Any thread: WaitForFrame returns nullopt and the pump is not called from now on.
        void Stop();

        // The producer's thread or its pump: plain Posts made while a Stamp lives are due at due.
        class Stamp {
        public:
            Stamp(const Producer& producer, double due);
            ~Stamp();
            Stamp(const Stamp&) = delete;
            Stamp& operator=(const Stamp&) = delete;
        };

    private:
        friend class MainThreadDispatcher;
        // Under the dispatcher's mutex: the answer of a turn, for the frame at frameTime.
        void Answered(double next, double frameTime);

        uint32_t _id;
        std::string _name;
        const Pump _pump;
        // Guarded by the dispatcher's mutex.
        bool _woken = false;
        bool _busy = false;
        bool _stopped = false;
        bool _reported = false;
        double _next;
        uint64_t _seenFrame = 0;
    };

private:
    struct Call {
        std::function<void()> fn;
        Ref<Component> owner;
        bool owned = false;
        bool stamped = false;
        double due = 0;
        uint32_t producer = 0;
        uint64_t order = 0;
    };
    static void Push(Call call);
    // The pumped producers' turns in the frame at now.
    static void RunPumps(double now);
    // Whether the frame at now may go on without waiting for p any longer.
    static bool CaughtUp(const Producer& p, double now);
    // Never destroyed: a thread may still wait on it while the process exits.
    struct State;
    static State& Shared();
};

} // namespace zg
