#pragma once
// SlabAllocator<T> keeps the engine's small, short-lived containers (an object's
// component list, a transform's children) in the engine's slabs instead of the
// heap, so spawning and destroying objects never searches the heap. Main
// thread only, like everything it holds.

#include <cstddef>

namespace zg::detail {

void* AllocateSmall(std::size_t bytes);
void FreeSmall(void* p, std::size_t bytes) noexcept;

template <class T> struct SlabAllocator {
    using value_type = T;
    SlabAllocator() = default;
    template <class U> SlabAllocator(const SlabAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateSmall(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeSmall(p, n * sizeof(T)); }
    template <class U> bool operator==(const SlabAllocator<U>&) const { return true; }
};

} // namespace zg::detail
