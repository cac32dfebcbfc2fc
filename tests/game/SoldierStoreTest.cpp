/*
 * Checks that SoldiersUI keeps the lock and level of a soldier type in PlayerPrefs, under
 * "ItemLock" and "ItemLevel" followed by the index. The tests go both ways, writing through one
 * class and reading through the other, so a changed key shows up as well as a changed meaning.
 */
#include "engine/PlayerPrefs.h"
#include "game/Scripts/Game/UI/SoldiersUI.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace zg {
namespace {

class SoldierStoreTest : public ::testing::Test {
protected:
    test::ScopedStore _store;
};

TEST_F(SoldierStoreTest, FreshStoreHasEveryTypeLockedAtLevelOne) {
    EXPECT_EQ(SoldiersUI::MaxCount, 0);
    for (int index : {0, 3, 19}) {
        EXPECT_TRUE(SoldiersUI::IsLock(index)) << index;
        EXPECT_EQ(SoldiersUI::GetItemLevel(index), 1) << index;
    }
}

TEST_F(SoldierStoreTest, UnlockAndUpgradeTouchOnlyTheirOwnType) {
    SoldiersUI::Unlock(3);
    // No level is stored yet, so the first step has to start from the default 1 and not from 0:
    // two steps give 3.
    SoldiersUI::AddItemLevel(3);
    SoldiersUI::AddItemLevel(3);

    EXPECT_FALSE(SoldiersUI::IsLock(3));
    // The fallback -1 tells a missing key from a stored value.
    EXPECT_EQ(PlayerPrefs::GetInt("ItemLock3", -1), 1);
    EXPECT_EQ(SoldiersUI::GetItemLevel(3), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("ItemLevel3", -1), 3);
    // Neighbours, including ones whose keys share a prefix, stay untouched.
    for (int index : {1, 13, 30}) {
        EXPECT_TRUE(SoldiersUI::IsLock(index)) << index;
        EXPECT_EQ(SoldiersUI::GetItemLevel(index), 1) << index;
    }
}

TEST_F(SoldierStoreTest, ReadsWhatIsStoredUnderTheDecimalIndexKeys) {
    PlayerPrefs::SetInt("ItemLock12", 1);
    PlayerPrefs::SetInt("ItemLevel12", 7);
    PlayerPrefs::SetInt("ItemLock4", -1); // any value but 0 counts as unlocked
    PlayerPrefs::SetInt("ItemLock5", 0);

    EXPECT_FALSE(SoldiersUI::IsLock(12));
    EXPECT_EQ(SoldiersUI::GetItemLevel(12), 7);
    EXPECT_FALSE(SoldiersUI::IsLock(4));
    EXPECT_TRUE(SoldiersUI::IsLock(5));
    EXPECT_TRUE(SoldiersUI::IsLock(1));

    SoldiersUI::AddItemLevel(12);
    EXPECT_EQ(PlayerPrefs::GetInt("ItemLevel12", -1), 8);
}

} // namespace
} // namespace zg
