#include "engine/Ref.h"

namespace zg {

std::vector<HandleTable::Slot>& HandleTable::Slots() {
    // Slot 0 is never handed out, so a zeroed Ref can never match it.
    static std::vector<Slot> slots(1);
    return slots;
}

static uint32_t g_freeHead = 0;

uint32_t HandleTable::Acquire(void* ptr) {
    std::vector<Slot>& slots = Slots();
    uint32_t index;
    if (g_freeHead != 0) {
        index = g_freeHead;
        g_freeHead = slots[index].nextFree;
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].ptr = ptr;
    return index;
}

void HandleTable::Release(uint32_t index) {
    Slot& s = Slots()[index];
    s.ptr = nullptr;
    // Generation 0 is reserved for "no object"; skip it on wrap-around.
    if (++s.generation == 0) s.generation = 1;
    s.nextFree = g_freeHead;
    g_freeHead = index;
}

} // namespace zg
