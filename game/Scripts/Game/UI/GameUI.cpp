#include "Scripts/Game/UI/GameUI.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

#include <algorithm>
#include <array>
#include <limits>

namespace zg {
namespace {

constexpr int64_t kMaxCoin = std::numeric_limits<int32_t>::max();

struct Magnitude {
    double threshold;
    uint64_t divisor;
    const char* suffix;
};

constexpr std::array<Magnitude, 6> kMagnitudes{{
    {1e18, 1'000'000'000'000'000'000ULL, "E"},
    {1e15, 1'000'000'000'000'000ULL, "P"},
    {1e12, 1'000'000'000'000ULL, "T"},
    {1e9, 1'000'000'000ULL, "B"},
    {1e6, 1'000'000ULL, "M"},
    {1e3, 1'000ULL, "K"},
}};

} // namespace

bool GameUI::UpdateCoin = true;

void GameUI::Awake() {
    Inst = this;
}

void GameUI::Init() {}

void GameUI::Gameover(bool win) {
    if (EndState != -1) return;
    Debug::Log("Gameover {0}", win);
    EndState = win ? 1 : 0;
}

int32_t GameUI::GetCoin() {
    return PlayerPrefs::GetInt(GetCoinStr(), 0);
}

void GameUI::AddCoin(int64_t value) {
    UpdateCoin = true;
    int64_t amount = std::min(value, kMaxCoin);
    // Unsigned so that an absurd negative amount wraps instead of overflowing; rewards
    // are never negative, so this only keeps out-of-contract calls well defined.
    int64_t sum = static_cast<int64_t>(static_cast<uint64_t>(amount) + static_cast<uint64_t>(GetCoin()));
    PlayerPrefs::SetInt(GetCoinStr(), static_cast<int32_t>(std::min(sum, kMaxCoin)));
}

void GameUI::SubtractCoin(int64_t value) {
    UpdateCoin = true;
    int64_t amount = std::max<int64_t>(value, 0);
    int64_t balance = GetCoin();
    // Compared before subtracting so that a huge amount cannot overflow.
    int64_t rest = amount >= balance ? 0 : balance - amount;
    PlayerPrefs::SetInt(GetCoinStr(), static_cast<int32_t>(rest));
}

std::string GameUI::GetCoinStr() {
    return "0Coin";
}

std::string GameUI::FormatNumber(int64_t num) {
    double value = static_cast<double>(num);
    for (const Magnitude& magnitude : kMagnitudes) {
        if (value < magnitude.threshold) continue;
        // The double is a whole number here (exact below 2^53, integral above), so the
        // tenths are rounded in integers: a quotient like 1.15 is not nudged to the
        // wrong side of the half by its binary representation.
        uint64_t whole = static_cast<uint64_t>(value);
        uint64_t tenth = magnitude.divisor / 10;
        uint64_t tenths = (whole + tenth / 2) / tenth;
        std::string text = std::to_string(tenths / 10);
        if (tenths % 10 != 0) {
            text += '.';
            text += static_cast<char>('0' + tenths % 10);
        }
        text += magnitude.suffix;
        return text;
    }
    return std::to_string(num);
}

} // namespace zg
