#pragma once
// Timed sequences as C++20 coroutines. A member function returning Coroutine
// can co_await WaitForSeconds{s} (game seconds), WaitForFixedUpdate{} (after the
// next fixed step's FixedUpdate) or NextFrame{} (the next frame's Update phase).
// MonoBehaviour::StartCoroutine runs it at once up to its first wait; from then
// on the engine resumes it. It belongs to its behaviour and ends, its frame
// destroyed, when the behaviour's object is deactivated or destroyed. Frames
// are recycled by size, so a sequence started at every shot allocates nothing
// once the game has run a while.

#if __has_include(<coroutine>)
#include <coroutine>
#else
// The web build's libc++ (emscripten 3.1.6) has them under their older name.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
#include <cstddef>
#include <exception>
#include <utility>

namespace zg {

namespace detail {
// Coroutine frames come from free lists in 64-byte size classes (main thread
// only); a freed frame waits for the next sequence of its size, never released.
void* AllocateFrame(std::size_t size);
void FreeFrame(void* p, std::size_t size) noexcept;
} // namespace detail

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
        static void* operator new(std::size_t size) { return detail::AllocateFrame(size); }
        static void operator delete(void* p, std::size_t size) noexcept { detail::FreeFrame(p, size); }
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
