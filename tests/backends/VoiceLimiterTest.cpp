// The limits that keep a crowd's sounds from clipping the mix or filling the mixer.

#include "VoiceLimiter.h"

#include <gtest/gtest.h>

namespace zg {
namespace {

TEST(VoiceLimiterTest, AdmitsAVoiceOnlyWithinTheClipsVoicesItsGapAndTheHeadroom) {
    const VoiceLimiter::Limits limits{4, 0.05, 0.95f};
    // Both are zero since only their addresses tell the two clips apart; the values are never read
    // here.
    const int shot = 0, hit = 0;
    struct Case {
        const char* what;
        const void* clip;
        float peak;
        int ofClip;
        float peaks;
        double now;
        bool admitted;
    } cases[] = {
        {"the first start", &shot, 0.5f, 0, 0.f, 1.0, true},
        {"the same clip inside its gap", &shot, 0.5f, 0, 0.f, 1.02, false},
        {"another clip inside the first one's gap", &hit, 0.3f, 0, 0.5f, 1.02, true},
        {"the gap passed", &shot, 0.2f, 1, 0.3f, 1.06, true},
        {"as many voices of the clip as allowed", &shot, 0.1f, 4, 0.4f, 2.0, false},
        {"peaks that would pass full scale", &shot, 0.5f, 1, 0.5f, 2.0, false},
        {"peaks just inside", &shot, 0.45f, 1, 0.5f, 2.0, true},
        {"a clock gone back", &shot, 0.1f, 0, 0.f, 0.5, true},
    };
    // One limiter serves the whole table, so the rows depend on their order. The start at 1.0
    // makes 1.02 too early for a gap of 0.05 and 1.06 late enough, while the peaks 0.45 and 0.5
    // just reach the limit of 0.95.
    VoiceLimiter limiter(limits);
    for (const Case& c : cases)
        EXPECT_EQ(limiter.Admit(c.clip, c.peak, c.ofClip, c.peaks, c.now), c.admitted) << c.what;
}

// The refusal at 1.06 comes from the voice count, as the gap since 1.0 has passed. Had it
// restarted the gap, 1.07 would be only 0.01 later and refused too.
TEST(VoiceLimiterTest, ARefusedVoiceDoesNotRestartTheGap) {
    VoiceLimiter limiter({1, 0.05, 0.95f});
    const int shot = 0;
    EXPECT_TRUE(limiter.Admit(&shot, 0.1f, 0, 0.f, 1.0));
    EXPECT_FALSE(limiter.Admit(&shot, 0.1f, 1, 0.1f, 1.06)) << "its one voice still sounds";
    EXPECT_TRUE(limiter.Due(&shot, 1.06));
    EXPECT_TRUE(limiter.Admit(&shot, 0.1f, 0, 0.f, 1.07));
}

} // namespace
} // namespace zg
