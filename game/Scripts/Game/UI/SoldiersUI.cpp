/*
 * Keeps each soldier type's lock and level under its own settings key, built from the index, so
 * type 2 uses "ItemLock2" and "ItemLevel2".
 */
#include "Scripts/Game/UI/SoldiersUI.h"

#include "engine/PlayerPrefs.h"

#include <limits>
#include <string>

namespace zg {
namespace {

std::string LockKey(int index) {
    return "ItemLock" + std::to_string(index);
}
std::string LevelKey(int index) {
    return "ItemLevel" + std::to_string(index);
}

} // namespace

int32_t SoldiersUI::MaxCount = 0;

bool SoldiersUI::IsLock(int index) {
    // A type with no stored entry reads 0 and so counts as locked.
    return PlayerPrefs::GetInt(LockKey(index), 0) == 0;
}

void SoldiersUI::Unlock(int index) {
    PlayerPrefs::SetInt(LockKey(index), 1);
}

int32_t SoldiersUI::GetItemLevel(int index) {
    return PlayerPrefs::GetInt(LevelKey(index), 1);
}

void SoldiersUI::AddItemLevel(int index) {
    // An unstored level reads as 1, so the first raise stores 2.
    int32_t level = GetItemLevel(index);
    // Saturates rather than overflowing; no player gets there.
    if (level == std::numeric_limits<int32_t>::max()) return;
    PlayerPrefs::SetInt(LevelKey(index), level + 1);
}

} // namespace zg
