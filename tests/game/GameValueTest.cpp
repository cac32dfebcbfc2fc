/*
 * Pins down the game's balance numbers: level strength, coin rewards, soldier upgrades and unlock
 * prices. The values are derived from levels kept in PlayerPrefs, so the tests write a level and
 * then compare the results with hand-worked figures or a separate calculation. Unlock prices come
 * from a table that is built on first use and then kept, and the last tests check when that
 * happens.
 */
#include "game/Scripts/Game/Battle/GameValue.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "game/Scripts/Game/UI/AdsUI.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace zg {
namespace {

class GameValueTest : public ::testing::Test {
protected:
    // Gives each test an empty store, which the fresh-start values depend on. Being declared
    // first, it also outlives the engine.
    test::ScopedStore _store;
    // Each case is a run of its own: the price table it builds goes with its engine.
    Engine _engine{EngineConfig{test::AssetsDir(), 1}};
};

TEST_F(GameValueTest, FreshStoreGivesFirstLevelValues) {
    EXPECT_EQ(AdsUI::Countdown0, 0);
    EXPECT_EQ(AdsUI::Countdown1, 0);
    EXPECT_EQ(GameValue::GetLevel(), 1);
    EXPECT_EQ(GameValue::GetZombieHp(), 0.0f);
    EXPECT_EQ(GameValue::GetObstacleMinHp(), 2.0f);
    EXPECT_EQ(GameValue::GetObstacleMaxHp(), 12.0f);
    EXPECT_EQ(GameValue::GetLevelZombieCount(), 1);
    EXPECT_EQ(GameValue::GetSoldierAtk(0), 0.05f);
    EXPECT_EQ(GameValue::GetSoldierAtkSpeed(0), 0.99f);
    EXPECT_EQ(GameValue::GetZombieCoin(-1), 41.0f);
    EXPECT_NEAR(GameValue::GetUpgradeCoin(0), 332.62f, 0.005f);
}

TEST_F(GameValueTest, LevelValuesFollowTheStoredLevel) {
    struct Case {
        int32_t level;
        // Half the level, but at least 1 and, above level 10, a flat 10. Level 10 gives 5 and
        // level 11 jumps straight to 10.
        int32_t zombieCount;
    };
    // Halves round to even: 2.5 gives 2, 3.5 gives 4, 4.5 gives 4.
    const Case cases[] = {{1, 1}, {2, 1}, {3, 2},  {4, 2},   {5, 2},   {6, 3},   {7, 4},
                          {8, 4}, {9, 4}, {10, 5}, {11, 10}, {12, 10}, {500, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PlayerPrefs::SetInt("Level", c.level);
        float level = static_cast<float>(c.level);
        EXPECT_EQ(GameValue::GetLevelZombieCount(), c.zombieCount);
        EXPECT_EQ(GameValue::GetZombieHp(), level - 1);
        EXPECT_EQ(GameValue::GetObstacleMinHp(), level + 1);
        EXPECT_EQ(GameValue::GetObstacleMaxHp(), level + 11);
        // An argument of -1 stands for the stored level.
        EXPECT_EQ(GameValue::GetZombieCoin(-1), GameValue::GetZombieCoin(c.level));
    }
}

TEST_F(GameValueTest, AddLevelStoresTheNextLevel) {
    GameValue::AddLevel();
    // The fallback of -1 proves that the level was really written. A missing level counts as 1, so
    // the first call stores 2.
    EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), 2);
    GameValue::AddLevel();
    EXPECT_EQ(GameValue::GetLevel(), 3);
}

TEST_F(GameValueTest, ZombieCoinCurve) {
    // The curve is level^1.2 + sqrt(100 * level) + 30. Level 1 gives 1 + 10 + 30 = 41, and level 2
    // gives 2.30 + 14.14 + 30 = 46.44.
    EXPECT_EQ(GameValue::GetZombieCoin(1), 41.0f);
    EXPECT_NEAR(GameValue::GetZombieCoin(2), 46.44f, 0.005f);
    EXPECT_NEAR(GameValue::GetZombieCoin(10), 77.47f, 0.005f);

    PlayerPrefs::SetInt("Level", 3);
    EXPECT_EQ(GameValue::GetZombieCoin(-1), GameValue::GetZombieCoin(3));
    // Guards against -1 being treated as level 1, which the fresh store could not reveal.
    EXPECT_NE(GameValue::GetZombieCoin(-1), GameValue::GetZombieCoin(1));
}

TEST_F(GameValueTest, GameRewardLogsFlagAndAmount) {
    LogCapture log;
    // Ten times the zombie coin for true and three times for false: 41 * 10 = 410 and 41 * 3 =
    // 123.
    EXPECT_EQ(GameValue::GetGameRewardCoin(true), 410.0f);
    EXPECT_EQ(GameValue::GetGameRewardCoin(false), 123.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "GetGameRewardCoin True  410"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "GetGameRewardCoin False  123"));

    PlayerPrefs::SetInt("Level", 4);
    EXPECT_EQ(GameValue::GetGameRewardCoin(true), GameValue::GetZombieCoin(4) * 10.0f);
}

TEST_F(GameValueTest, SoldierValuesFollowThatSoldiersLevel) {
    struct Case {
        int32_t itemLevel;
        float upgradeCoin;
        float atk;
        float atkSpeed;
    };
    // Attack is 0.05 per level, and attack speed is 0.99 raised to the level, so level 2 gives
    // 0.10 and 0.9801.
    const Case cases[] = {
        {1, 332.62f, 0.05f, 0.99f},
        {2, 347.02f, 0.10f, 0.9801f},
        {5, 377.61f, 0.25f, 0.95099f},
        {10, 415.85f, 0.50f, 0.90438f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemLevel);
        // The soldier's index is part of the key, so this changes soldier 4 and leaves soldier 3
        // at its first-level price.
        PlayerPrefs::SetInt("ItemLevel4", c.itemLevel);
        EXPECT_NEAR(GameValue::GetUpgradeCoin(4), c.upgradeCoin, 0.005f);
        EXPECT_FLOAT_EQ(GameValue::GetSoldierAtk(4), c.atk);
        EXPECT_NEAR(GameValue::GetSoldierAtkSpeed(4), c.atkSpeed, 0.00001f);
        // Another soldier's level is not involved.
        EXPECT_NEAR(GameValue::GetUpgradeCoin(3), 332.62f, 0.005f);
    }
}

// The price sum as the balance defines it, restarted from 0 for every entry.
int32_t UnlockPriceSum(int lastLevel) {
    // Must stay a float: each addition rounds, and over many levels the rounding changes the whole
    // number that remains. Level 1 alone gives 41 * 30 = 1230.
    float sum = 0.0f;
    for (int level = 1; level <= lastLevel; ++level) {
        float coin =
            std::pow(static_cast<float>(level), 1.2f) + std::sqrt(static_cast<float>(level * 100)) + 30.0f;
        sum += coin * 10.0f * 3.0f;
    }
    return static_cast<int32_t>(sum);
}

TEST_F(GameValueTest, UnlockPricesAreTruncatedSinglePrecisionSums) {
    EXPECT_EQ(GameValue::GetUnlockCoin(0), 1230);
    // Index 1 covers levels 1 to 6, because each index moves five levels further: 5 * 1 + 1 = 6.
    // The fraction is dropped, not rounded.
    EXPECT_EQ(GameValue::GetUnlockCoin(1), 9483);
    // A double-precision sum would give 139777 here.
    EXPECT_EQ(GameValue::GetUnlockCoin(8), 139778);
    for (int index = 0; index < 20; ++index)
        EXPECT_EQ(GameValue::GetUnlockCoin(index), UnlockPriceSum(5 * index + 1)) << index;
}

TEST_F(GameValueTest, UnlockPriceOutOfRangeIsEmptyAndLogged) {
    LogCapture log;
    // Index 20 is the first one refused, as 5 * 20 = 100 lies just past a table of 100 entries.
    // The extreme values would overflow an int if multiplied by five, so they must be refused
    // before that.
    for (int index : {20, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        EXPECT_EQ(GameValue::GetUnlockCoin(index), std::nullopt) << index;
        EXPECT_TRUE(
            log.Contains(LogLevel::Error, "GetUnlockCoin index " + std::to_string(index) + " out of range"));
    }
    // The table exists although every request was refused.
    ASSERT_TRUE(GameValue::UnlockCoinList.has_value());
    EXPECT_EQ(GameValue::UnlockCoinList->size(), 100u);
}

TEST_F(GameValueTest, UnlockTableIsBuiltOnceOnFirstUse) {
    std::vector<int32_t> built = GameValue::InitUnlockCoin();
    ASSERT_EQ(built.size(), 100u);
    EXPECT_EQ(built[99], UnlockPriceSum(100));
    // Calling the builder directly returns a table without storing it. The first price request is
    // what stores one.
    EXPECT_FALSE(GameValue::UnlockCoinList.has_value()) << "InitUnlockCoin must not keep its table";

    EXPECT_EQ(GameValue::GetUnlockCoin(0), 1230);
    ASSERT_TRUE(GameValue::UnlockCoinList.has_value());
    // A kept table is used as it is, never rebuilt.
    (*GameValue::UnlockCoinList)[5] = 7;
    // Index 1 reads table position 5, the entry just changed, so 7 shows that the kept table is in
    // use.
    EXPECT_EQ(GameValue::GetUnlockCoin(1), 7);
    EXPECT_EQ(GameValue::InitUnlockCoin()[5], 7);
}

} // namespace
} // namespace zg
