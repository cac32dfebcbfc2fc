#pragma once
// SoldiersUI is the soldier roster; for now it holds the lock and level store of the
// soldier types. Neither is kept in memory: type i is "ItemLock" + i (0 = locked,
// anything else unlocked) and "ItemLevel" + i (starts at 1) in the stored settings.
// A type is unlocked once and never locked again; its level only grows.
// MaxCount is the number of soldier types, set by the roster and kept across scenes.

#include <cstdint>

namespace zg {

class SoldiersUI {
public:
    static int32_t MaxCount;

    static bool IsLock(int index);
    static void Unlock(int index);
    static int32_t GetItemLevel(int index);
    static void AddItemLevel(int index);
};

} // namespace zg
