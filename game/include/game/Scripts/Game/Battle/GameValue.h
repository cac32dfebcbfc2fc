#pragma once
// GameValue turns the stored progress (the mission level and each soldier's upgrade
// level) into the game's balance numbers: damage, fire rate, hit points, wave size,
// rewards and prices. Everything is single-precision, step by step as the balance was
// tuned, so prices truncate to the same integers on every machine. Apart from the
// unlock price table, built once on first use and then kept for the whole run
// (RunState), nothing is cached: each call reads the store afresh.

#include <cstdint>
#include <optional>
#include <vector>

namespace zg {

class GameValue {
public:
    static constexpr int32_t WinTimes = 10;
    static constexpr int32_t AdsTimes = 3;

    // Entry k is the unlock price summed over levels 1 .. k + 1; absent until needed.
    static std::optional<std::vector<int32_t>>& UnlockCoinList;

    static int32_t GetLevel();
    static void AddLevel();

    static float GetSoldierAtk(int index);
    static float GetSoldierAtkSpeed(int index);
    static float GetObstacleMinHp();
    static float GetObstacleMaxHp();
    static float GetZombieHp();
    static int32_t GetLevelZombieCount();

    // level -1 means the stored level.
    static float GetZombieCoin(int32_t level);
    static float GetGameRewardCoin(bool win);
    static float GetUpgradeCoin(int index);

    // The existing table, or a freshly built one that is not kept.
    static std::vector<int32_t> InitUnlockCoin();
    // Price of unlocking soldier index 0 .. 19; empty (and an error logged) otherwise.
    static std::optional<int32_t> GetUnlockCoin(int index);
};

} // namespace zg
