#pragma once
// SizeClassPool hands out blocks from free lists by size class (multiples of
// Grain up to Grain * Classes bytes), refilled a slab at a time so that blocks
// made one after another sit side by side; bigger requests go to the heap.
// A freed block waits for the next request of its class and is never given
// back. Main thread only: engine objects and coroutine frames are made there.

#include <cstddef>
#include <new>

namespace zg::detail {

template <std::size_t Grain, std::size_t Classes, std::size_t SlabBytes = 16 * 1024> class SizeClassPool {
public:
    void* Allocate(std::size_t size) {
        const std::size_t k = ClassOf(size);
        if (k >= Classes) return ::operator new(size);
        if (!_free[k]) Refill(k);
        Block* b = _free[k];
        _free[k] = b->next;
        return b;
    }
    void Free(void* p, std::size_t size) noexcept {
        const std::size_t k = ClassOf(size);
        if (k >= Classes) {
            ::operator delete(p);
            return;
        }
        Block* b = static_cast<Block*>(p);
        b->next = _free[k];
        _free[k] = b;
    }

private:
    struct Block {
        Block* next;
    };
    static_assert(Grain >= sizeof(Block) && Grain % alignof(std::max_align_t) == 0);
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / Grain; }
    void Refill(std::size_t k) {
        const std::size_t block = (k + 1) * Grain;
        char* slab = static_cast<char*>(::operator new(SlabBytes));
        // Pushed from the end, so the slab is handed out from its start.
        for (std::size_t at = SlabBytes / block; at-- > 0;) {
            Block* b = reinterpret_cast<Block*>(slab + at * block);
            b->next = _free[k];
            _free[k] = b;
        }
    }
    Block* _free[Classes] = {};
};

} // namespace zg::detail
