#include "engine/MainThreadDispatcher.h"

#include "engine/Component.h"

namespace zg {

void MainThreadDispatcher::Post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(_mutex);
    _queue.push_back(Call{std::move(fn), nullptr, false});
}

void MainThreadDispatcher::Post(Ref<Component> owner, std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(_mutex);
    _queue.push_back(Call{std::move(fn), owner, true});
}

int MainThreadDispatcher::RunPending() {
    std::vector<Call> batch;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        batch.swap(_queue);
    }
    for (Call& c : batch)
        if (c.fn && (!c.owned || c.owner)) c.fn();
    return static_cast<int>(batch.size());
}

void MainThreadDispatcher::Clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _queue.clear();
}

} // namespace zg
