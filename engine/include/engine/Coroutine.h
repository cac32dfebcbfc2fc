#pragma once
// Timed sequences as C++20 coroutines. A member function returning Coroutine
// can co_await WaitForSeconds{s} (game seconds), WaitForFixedUpdate{} (after the
// next fixed step's FixedUpdate) or NextFrame{} (the next frame's Update phase).
// MonoBehaviour::StartCoroutine runs it at once up to its first wait; from then
// on the engine resumes it. It belongs to its behaviour and ends, its frame
// destroyed, when the behaviour's object is deactivated or destroyed. Frames
// are recycled by size, so a sequence started at every shot allocates nothing
// once the game has run a while.

#include <coroutine>
#include <cstddef>
#include <exception>
#include <new>
#include <utility>

namespace zg {

namespace detail {
// Free lists of coroutine frames in 64-byte size classes, main thread only.
// Freed frames are kept for the next sequence of their class, never released.
class FramePool {
public:
    static void* Allocate(std::size_t size) {
        const std::size_t k = Class(size);
        if (k >= kClasses) return ::operator new(size);
        if (Node* n = _free[k]) {
            _free[k] = n->next;
            return n;
        }
        return ::operator new((k + 1) * kGrain);
    }
    static void Free(void* p, std::size_t size) noexcept {
        const std::size_t k = Class(size);
        if (k >= kClasses) {
            ::operator delete(p);
            return;
        }
        Node* n = static_cast<Node*>(p);
        n->next = _free[k];
        _free[k] = n;
    }

private:
    struct Node {
        Node* next;
    };
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kClasses = 16;
    static std::size_t Class(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }
    static inline Node* _free[kClasses] = {};
};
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
        static void* operator new(std::size_t size) { return detail::FramePool::Allocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept { detail::FramePool::Free(p, size); }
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
