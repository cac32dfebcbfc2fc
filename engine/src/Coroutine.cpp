/*
 * Recycles coroutine frames through free lists by size class, and stamps a wait for seconds with
 * its wake time. The lists take no lock, so frames must not be made or freed on two threads at
 * once.
 */
#include "engine/Coroutine.h"

#include "engine/Time.h"

#include <new>

namespace zg {

namespace detail {
namespace {

struct FreeFrameNode {
    FreeFrameNode* next;
};
constexpr std::size_t Grain = 64;
constexpr std::size_t Classes = 16;
FreeFrameNode* g_free[Classes] = {};

// Sizes 1 to 64 give class 0 and 65 gives 1; 1025 gives 16, past the last list.
std::size_t ClassOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / Grain;
}

} // namespace

void* AllocateFrame(std::size_t size) {
    const std::size_t k = ClassOf(size);
    if (k >= Classes) return ::operator new(size);
    if (FreeFrameNode* n = g_free[k]) {
        g_free[k] = n->next;
        return n;
    }
    // Rounded up to the class size, so the block fits every later frame of its class.
    return ::operator new((k + 1) * Grain);
}

void FreeFrame(void* p, std::size_t size) noexcept {
    const std::size_t k = ClassOf(size);
    if (k >= Classes) {
        ::operator delete(p);
        return;
    }
    FreeFrameNode* n = static_cast<FreeFrameNode*>(p);
    n->next = g_free[k];
    g_free[k] = n;
}

} // namespace detail

void WaitForSeconds::await_suspend(Coroutine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Seconds;
    h.promise().wakeTime = Time::timeAsDouble() + seconds;
}

} // namespace zg
