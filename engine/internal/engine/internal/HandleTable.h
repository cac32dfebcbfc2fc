#pragma once
// Handing out and giving back the slots behind Ref<T> (engine/Ref.h). Only
// Handled calls these: a slot lives exactly as long as its object.

#include "engine/Ref.h"

namespace zg {

class HandleSlots {
public:
    static uint32_t Acquire(void* ptr);
    // Bumps the generation, so every Ref to the old object tests false.
    static void Release(uint32_t index);
    static size_t Count() { return HandleTable::_slots.size(); }
};

} // namespace zg
