#pragma once
// UiEvent is a list of listeners that a control calls, such as a button's
// onClick. Listeners run in the order they were added; one added while the
// event runs waits for the next time, and RemoveAllListeners during a call
// stops the rest of it.

#include <functional>
#include <vector>

namespace zg {

class UiEvent {
public:
    void AddListener(std::function<void()> listener);
    void RemoveAllListeners();
    void Invoke();

private:
    std::vector<std::function<void()>> _listeners;
};

} // namespace zg
