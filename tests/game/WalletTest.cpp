/*
 * Pins the arithmetic of the wallet, a 32-bit number stored under "0Coin", and the short text made
 * of large numbers. The tables write the balance straight into PlayerPrefs, make one call and
 * compare what is stored, so no row depends on the one before. Amounts have 64 bits, which is why
 * the limits of both widths appear.
 */
#include "engine/PlayerPrefs.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace zg {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

class WalletTest : public ::testing::Test {
protected:
    test::ScopedStore _store;
};

struct CoinCase {
    int32_t balance;
    int64_t amount;
    int32_t expected;
};

// The flag is static, so its initial value can be seen only before something writes it; this test
// stands ahead of those that do.
TEST_F(WalletTest, UpdateCoinIsSetAtProgramStart) {
    EXPECT_TRUE(GameUI::UpdateCoin);
}

TEST_F(WalletTest, EmptyWalletReadsZeroAndAddsFromThere) {
    EXPECT_EQ(GameUI::GetCoinStr(), "0Coin");
    // Asking for the key's name must not create the key.
    EXPECT_FALSE(PlayerPrefs::HasKey("0Coin"));
    EXPECT_EQ(GameUI::GetCoin(), 0);
    GameUI::AddCoin(41);
    EXPECT_EQ(PlayerPrefs::GetInt("0Coin", -1), 41);
    EXPECT_EQ(GameUI::GetCoin(), 41);
}

TEST_F(WalletTest, AddCoinSaturatesAtTheTop) {
    // The first row would reach 2147484000, past the limit of 2147483647. The second amount does
    // not fit 32 bits at all: cut down to them it would add 705032704. In the third even a 64-bit
    // sum would overflow.
    const CoinCase cases[] = {
        {kMax - 647, 1000, kMax},
        {0, 5'000'000'000, kMax},
        {kMax, kMax64, kMax},
        {kMax - 1, 1, kMax},
        {100, 0, 100},
        {100, -30, 70}, // no lower clamp on the way in
    };
    for (const CoinCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.amount));
        PlayerPrefs::SetInt("0Coin", c.balance);
        // Cleared first, so that the check below proves this very call set it, even where the
        // amount is 0 and the balance stays the same.
        GameUI::UpdateCoin = false;
        GameUI::AddCoin(c.amount);
        EXPECT_EQ(PlayerPrefs::GetInt("0Coin", -1), c.expected);
        EXPECT_TRUE(GameUI::UpdateCoin);
    }
}

TEST_F(WalletTest, SubtractCoinNeverGoesBelowZeroNorAddsOnNegativeAmounts) {
    // A negative amount leaves 100 as it is and does not make it 120. The smallest 64-bit value is
    // among them because it cannot be negated without overflow.
    const CoinCase cases[] = {
        {100, 30, 70},   {100, 100, 0},      {100, 150, 0},       {100, kMax64, 0},
        {100, -20, 100}, {100, kMin64, 100}, {kMax, 1, kMax - 1},
    };
    for (const CoinCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " - " + std::to_string(c.amount));
        PlayerPrefs::SetInt("0Coin", c.balance);
        GameUI::UpdateCoin = false;
        GameUI::SubtractCoin(c.amount);
        EXPECT_EQ(PlayerPrefs::GetInt("0Coin", -1), c.expected);
        EXPECT_TRUE(GameUI::UpdateCoin);
    }
}

TEST(FormatNumberTest, ShortensByMagnitudeWithOneRoundedDecimal) {
    struct Case {
        int64_t num;
        const char* text;
    };
    // 1949 is 1.949 thousands and becomes 1.9, while 1950 rounds to 2.0 and loses its zero. The
    // suffix is chosen before rounding, so 999'950 stays in thousands. 1150 is the telling half:
    // 1.15 as a double lies slightly below the half and would round down to 1.1.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {-5, "-5"},
        {-5000, "-5000"}, // negatives never get a suffix
        {1000, "1K"},
        {1050, "1.1K"}, // halves round away from zero whatever their binary form
        {1150, "1.2K"},
        {1250, "1.3K"},
        {1500, "1.5K"},
        {1949, "1.9K"},
        {1950, "2K"},
        {12345, "12.3K"},
        {999'949, "999.9K"},
        {999'950, "1000K"}, // the M row starts only at 10^6
        {1'000'000, "1M"},
        {2'500'000'000, "2.5B"},
        {kMax, "2.1B"},
        {1'250'000'000'000, "1.3T"},
        {7'350'000'000'000'000, "7.4P"},
        {999'999'999'999'999'999, "1E"}, // becomes exactly 10^18 as a double
        {kMax64, "9.2E"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameUI::FormatNumber(c.num), c.text) << c.num;
}

} // namespace
} // namespace zg
