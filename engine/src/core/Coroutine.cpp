/*
 * Takes coroutine frames from a shared size-class pool and stores a wait in seconds as an absolute
 * time: waiting 2 from time 10 gives 12.
 */
#include "engine/Coroutine.h"

#include "engine/Time.h"

#include "core/SizeClassPool.h"

namespace zg {

namespace detail {
namespace {
SizeClassPool<64, 16> g_frames;
} // namespace

void* AllocateFrame(std::size_t size) {
    return g_frames.Allocate(size);
}
void FreeFrame(void* p, std::size_t size) noexcept {
    g_frames.Free(p, size);
}
} // namespace detail

void WaitForSeconds::await_suspend(Coroutine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Seconds;
    h.promise().wakeTime = Time::timeAsDouble() + seconds;
}

} // namespace zg
