#pragma once
// MainThreadDispatcher is the one door from other threads into the game: Post
// may be called from any thread; the engine runs what was posted, in posting
// order, at the start of the next frame on the main thread.

#include <functional>
#include <mutex>
#include <vector>

namespace zg {

class MainThreadDispatcher {
public:
    static void Post(std::function<void()> fn);
    // Runs everything posted so far; what those calls post waits for the next frame.
    static int RunPending();

private:
    static std::mutex& Mutex();
    static std::vector<std::function<void()>>& Queue();
};

} // namespace zg
