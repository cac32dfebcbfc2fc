#include "engine/SlabAllocator.h"

#include "core/SizeClassPool.h"

namespace zg::detail {

// AddressSanitizer sees every block on its own, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
void* AllocateSmall(std::size_t bytes) {
    return ::operator new(bytes);
}
void FreeSmall(void* p, std::size_t) noexcept {
    ::operator delete(p);
}
#else
namespace {
SizeClassPool<16, 32> g_small;
} // namespace

void* AllocateSmall(std::size_t bytes) {
    return g_small.Allocate(bytes);
}
void FreeSmall(void* p, std::size_t bytes) noexcept {
    g_small.Free(p, bytes);
}
#endif

} // namespace zg::detail
