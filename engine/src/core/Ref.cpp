/*
 * Gives each Handled object a numbered slot for its lifetime. Release clears the pointer and
 * raises the generation, so a slot number paired with the old generation no longer matches after
 * reuse. Free slots are chained through nextFree, last freed first.
 */
#include "engine/Ref.h"

#include "engine/internal/HandleTable.h"

namespace zg {

uint32_t HandleSlots::Acquire(void* ptr) {
    std::vector<HandleTable::Slot>& slots = HandleTable::_slots;
    // Slot 0 is a placeholder, because index 0 marks the end of the free chain.
    if (slots.empty()) slots.emplace_back();
    uint32_t index;
    if (HandleTable::_freeHead != 0) {
        index = HandleTable::_freeHead;
        HandleTable::_freeHead = slots[index].nextFree;
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].ptr = ptr;
    return index;
}

void HandleSlots::Release(uint32_t index) {
    HandleTable::Slot& s = HandleTable::_slots[index];
    s.ptr = nullptr;
    // Generation 0 is reserved for "no object"; skip it on wrap-around.
    if (++s.generation == 0) s.generation = 1;
    s.nextFree = HandleTable::_freeHead;
    HandleTable::_freeHead = index;
}

Handled::Handled() : _slot(HandleSlots::Acquire(this)) {}
Handled::~Handled() {
    HandleSlots::Release(_slot);
}

} // namespace zg
