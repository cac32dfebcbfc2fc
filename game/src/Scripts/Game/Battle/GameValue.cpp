#include "game/Scripts/Game/Battle/GameValue.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "game/Scripts/Common/RunState.h"
#include "game/Scripts/Common/StoreKeys.h"
#include "game/Scripts/Game/UI/SoldiersUI.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zg {
namespace {

constexpr int kUnlockCoinCount = 100;
constexpr int kUnlockLevelStep = 5;

// x^1.2 + sqrt(x * scale) + offset, the shape of every reward and price curve.
float CoinCurve(int32_t x, int64_t scale, float offset) {
    float root = std::sqrt(static_cast<float>(static_cast<int64_t>(x) * scale));
    return std::pow(static_cast<float>(x), 1.2f) + root + offset;
}

} // namespace

std::optional<std::vector<int32_t>>& GameValue::UnlockCoinList = RunState::Current.unlockCoinList;

int32_t GameValue::GetLevel() {
    return PlayerPrefs::GetInt(StoreKeys::Level, 1);
}

void GameValue::AddLevel() {
    int32_t level = GetLevel();
    // Saturates rather than overflowing; no player gets there.
    if (level == std::numeric_limits<int32_t>::max()) return;
    PlayerPrefs::SetInt(StoreKeys::Level, level + 1);
}

float GameValue::GetSoldierAtk(int index) {
    return static_cast<float>(SoldiersUI::GetItemLevel(index)) * 0.05f;
}

float GameValue::GetSoldierAtkSpeed(int index) {
    return std::pow(0.99f, static_cast<float>(SoldiersUI::GetItemLevel(index)));
}

float GameValue::GetObstacleMinHp() {
    return static_cast<float>(GetLevel()) + 1.0f;
}

float GameValue::GetObstacleMaxHp() {
    return static_cast<float>(GetLevel()) + 1.0f + 10.0f;
}

float GameValue::GetZombieHp() {
    return static_cast<float>(GetLevel()) - 1.0f;
}

int32_t GameValue::GetLevelZombieCount() {
    int32_t level = GetLevel();
    if (level > 10) return 10;
    // Halves go to the even neighbour (default rounding mode), so level 5 gets 2.
    int32_t count = static_cast<int32_t>(std::nearbyint(static_cast<float>(level) * 0.5f));
    return std::max(count, 1);
}

float GameValue::GetZombieCoin(int32_t level) {
    if (level == -1) level = GetLevel();
    return CoinCurve(level, 100, 30.0f);
}

float GameValue::GetGameRewardCoin(bool win) {
    float coin = GetZombieCoin(-1) * static_cast<float>(win ? WinTimes : AdsTimes);
    Debug::Log("GetGameRewardCoin {0}  {1}", win, coin);
    return coin;
}

float GameValue::GetUpgradeCoin(int index) {
    return CoinCurve(SoldiersUI::GetItemLevel(index), 1000, 300.0f);
}

std::vector<int32_t> GameValue::InitUnlockCoin() {
    if (UnlockCoinList) return *UnlockCoinList;
    std::vector<int32_t> list;
    list.reserve(kUnlockCoinCount);
    // Each entry restarts its sum at 0 and adds levels 1 .. i in order; that is the
    // same float additions as carrying one running sum, so one pass gives each entry.
    float sum = 0.0f;
    for (int32_t level = 1; level <= kUnlockCoinCount; ++level) {
        sum += GetZombieCoin(level) * static_cast<float>(WinTimes) * static_cast<float>(AdsTimes);
        list.push_back(static_cast<int32_t>(sum));
    }
    return list;
}

std::optional<int32_t> GameValue::GetUnlockCoin(int index) {
    if (!UnlockCoinList) {
        RunState::Watch();
        UnlockCoinList = InitUnlockCoin();
    }
    int64_t entry = static_cast<int64_t>(index) * kUnlockLevelStep;
    if (entry < 0 || entry >= static_cast<int64_t>(UnlockCoinList->size())) {
        Debug::LogError("GetUnlockCoin index {0} out of range", index);
        return std::nullopt;
    }
    return (*UnlockCoinList)[static_cast<size_t>(entry)];
}

} // namespace zg
