#pragma once
// Timed sequences as C++20 coroutines. A member function returning Coroutine
// can co_await WaitForSeconds{s} (game seconds), WaitForFixedUpdate{} (after the
// next fixed step's FixedUpdate) or NextFrame{} (the next frame's Update phase).
// MonoBehaviour::StartCoroutine runs it at once up to its first wait; from then
// on the engine resumes it. It belongs to its behaviour and ends, its frame
// destroyed, when the behaviour's object is deactivated or destroyed.

#include <coroutine>
#include <exception>
#include <utility>

namespace zg {

enum class WaitKind { None, Seconds, FixedUpdate, NextFrame };

class Coroutine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeTime = 0;

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : _h(h) {}
    Coroutine(Coroutine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ~Coroutine() {
        if (_h) _h.destroy();
    }
    Handle Release() { return std::exchange(_h, {}); }

private:
    Handle _h;
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept { h.promise().wait = WaitKind::FixedUpdate; }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};

} // namespace zg
