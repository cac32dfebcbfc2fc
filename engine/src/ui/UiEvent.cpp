#include "engine/UiEvent.h"

namespace zg {

void UiEvent::AddListener(std::function<void()> listener) {
    if (listener) _listeners.push_back(std::move(listener));
}

void UiEvent::RemoveAllListeners() {
    _listeners.clear();
}

void UiEvent::Invoke() {
    const size_t n = _listeners.size();
    for (size_t i = 0; i < n && i < _listeners.size(); ++i) {
        // A copy: the listener may clear the list it lives in.
        const std::function<void()> listener = _listeners[i];
        listener();
    }
}

} // namespace zg
