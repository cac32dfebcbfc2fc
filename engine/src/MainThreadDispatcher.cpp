#include "engine/MainThreadDispatcher.h"

namespace zg {

std::mutex& MainThreadDispatcher::Mutex() {
    static std::mutex m;
    return m;
}

std::vector<std::function<void()>>& MainThreadDispatcher::Queue() {
    static std::vector<std::function<void()>> q;
    return q;
}

void MainThreadDispatcher::Post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(Mutex());
    Queue().push_back(std::move(fn));
}

int MainThreadDispatcher::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(Mutex());
        batch.swap(Queue());
    }
    for (std::function<void()>& fn : batch)
        if (fn) fn();
    return static_cast<int>(batch.size());
}

} // namespace zg
