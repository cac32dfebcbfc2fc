#pragma once
// MainThreadDispatcher is the one door from other threads into the game: Post
// may be called from any thread; the engine runs what was posted, in posting
// order, at the start of the next frame on the main thread (frame step 1).
// A call posted for an owner runs only if the owner still exists then, so a
// callback never reaches a behaviour that was destroyed while it waited; make
// the Ref on the main thread and hand it to the thread that posts. What is
// still queued when the engine goes away is dropped.

#include "engine/Ref.h"

#include <functional>
#include <mutex>
#include <vector>

namespace zg {

class Component;

class MainThreadDispatcher {
public:
    static void Post(std::function<void()> fn);
    static void Post(Ref<Component> owner, std::function<void()> fn);
    // Runs everything posted so far; what those calls post waits for the next frame.
    static int RunPending();
    static void Clear();

private:
    struct Call {
        std::function<void()> fn;
        Ref<Component> owner;
        bool owned = false;
    };
    static inline std::mutex _mutex;
    static inline std::vector<Call> _queue;
};

} // namespace zg
