// The settings that --ads and the automation driver give the simulated networks.

#include "sdk/AdsConfig.h"
#include "sdk/WallClock.h"

#include <gtest/gtest.h>

#include <string>

namespace zg::sdk {
namespace {

using N = AdNetwork;
using K = AdKind;

// One configuration runs through the whole test, so each Apply starts from what the one before
// left behind.
TEST(AdsConfigTest, ItemsApplyLeftToRightOverTheDefaults) {
    AdsConfig c = AdsConfig::Headless();
    EXPECT_EQ(c.latency, 0.5);
    EXPECT_EQ(c.length, 5);
    EXPECT_EQ(c.viewer, ViewerAction::Watch);
    EXPECT_EQ(c.Fill(N::Placement, K::Rewarded), 1);
    EXPECT_EQ(AdsConfig::Window().latency, 1);

    std::string error;
    // The order decides: fill=0.5 sets all four fills, the next item takes Unit's rewarded one to
    // 0, and fill.placement then sets both kinds of Placement to 0.25. Moved to the end, the plain
    // fill would overwrite the other two.
    ASSERT_TRUE(
        c.Apply("fill=0.5,fill.unit.rewarded=0,fill.placement=0.25,latency=0.3,viewer=leave,leave=1.5,"
                "length=30,placement=off",
                error))
        << error;
    EXPECT_EQ(c.Fill(N::Unit, K::Interstitial), 0.5);
    EXPECT_EQ(c.Fill(N::Unit, K::Rewarded), 0);
    EXPECT_EQ(c.Fill(N::Placement, K::Interstitial), 0.25);
    EXPECT_EQ(c.Fill(N::Placement, K::Rewarded), 0.25);
    EXPECT_EQ(c.latency, 0.3);
    EXPECT_EQ(c.viewer, ViewerAction::Leave);
    EXPECT_EQ(c.leaveAfter, 1.5);
    EXPECT_EQ(c.length, 30);
    EXPECT_FALSE(c.placementSupported);

    // Naming only the kind sets it for both networks and leaves the interstitial fills alone, so
    // Unit keeps its 0.5.
    ASSERT_TRUE(c.Apply("fill.rewarded=1,viewer=never", error));
    EXPECT_EQ(c.Fill(N::Unit, K::Rewarded), 1);
    EXPECT_EQ(c.Fill(N::Placement, K::Rewarded), 1);
    EXPECT_EQ(c.Fill(N::Unit, K::Interstitial), 0.5);
    EXPECT_EQ(c.viewer, ViewerAction::Never);

    // The fills are above 0 at this point, so reading 0 for all four shows that "none" really
    // clears them.
    ASSERT_TRUE(c.Apply("none", error));
    for (N n : {N::Unit, N::Placement})
        for (K k : {K::Interstitial, K::Rewarded})
            EXPECT_EQ(c.Fill(n, k), 0);
}

TEST(AdsConfigTest, ABadItemSaysWhyInOneLineAndChangesNothing) {
    struct Case {
        const char* settings;
        const char* message;
    } cases[] = {
        {"", "needs items such as fill=1,latency=0.3,viewer=watch"},
        {"fill=2", "\"fill=2\": a fill is a chance from 0 to 1"},
        {"fill=-0.1", "a fill is a chance from 0 to 1"},
        {"fill.video=1", "unknown item \"fill.video=1\""},
        {"fill.unit.unit=1", "unknown item \"fill.unit.unit=1\""},
        {"latency=fast", "\"latency=fast\": the latency is 0 to 60 seconds"},
        {"length=0", "an advert lasts 0.1 to 90 seconds"},
        {"length=200", "an advert lasts 0.1 to 90 seconds"},
        {"viewer=sleep", "unknown item \"viewer=sleep\"; items are none |"},
        {"placement=maybe", "unknown item \"placement=maybe\""},
        {"fill=1,,latency=1", "unknown item \"\""},
        {"latency=0.2,bogus", "unknown item \"bogus\""},
        {"viewer=\x01", "unknown item \"viewer=?\""},
        {"fill=NaN", "\"fill=NaN\": a fill is a chance from 0 to 1"},
        {"latency=inf", "the latency is 0 to 60 seconds"},
    };
    for (const Case& c : cases) {
        // A fresh configuration for each row, so a value left by one cannot hide in the next.
        AdsConfig config = AdsConfig::Headless();
        // What the caller's string held before says nothing about these settings.
        std::string error = "an earlier message";
        EXPECT_FALSE(config.Apply(c.settings, error)) << c.settings;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.settings << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.settings;
        // The row "latency=0.2,bogus" gives this check its weight: its first item is valid, yet
        // the latency must still be the default 0.5.
        EXPECT_EQ(config.latency, 0.5) << c.settings << ": nothing applied";
    }
}

TEST(WallClockTest, TextIsTheDateAndTimeToTheSecond) {
    using namespace std::chrono;
    const WallClock::TimePoint day = WallClock::TimePoint(sys_days(year{2024} / January / 1));
    EXPECT_EQ(WallClock::Text(day), "2024-01-01 00:00:00");
    // 30999 ms are 30.999 s, and the text says 30: the fraction is cut off, not rounded.
    EXPECT_EQ(WallClock::Text(day + milliseconds(30999)), "2024-01-01 00:00:30");
    // 59 days after 1 January, 31 of January and 28 of February, is the 29th in a leap year; 3661
    // s are one hour, one minute and one second.
    EXPECT_EQ(WallClock::Text(day + hours(24 * 59) + seconds(3661)), "2024-02-29 01:01:01");
}

} // namespace
} // namespace zg::sdk
