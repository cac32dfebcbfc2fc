// The render scale a window chooses from its frames' work: down when frames
// run long, back up only with clear room, never back and forth, and not
// down where drawing fewer pixels does not save work.

#include "backends/RenderScale.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zg {
namespace {

constexpr double Ms = 0.001;

// windows windows of frames of the same work; the scale after each.
std::vector<float> Windows(RenderScale& s, double work, size_t windows) {
    std::vector<float> scales;
    for (size_t w = 0; w < windows; ++w) {
        for (size_t i = 0; i < RenderScale::WindowFrames; ++i)
            s.Add(work);
        scales.push_back(s.scale());
    }
    return scales;
}

// Frames whose work is fixed plus pixels that shrink with the scale, each way.
std::vector<float> Windows(RenderScale& s, double fixed, double pixels, size_t windows) {
    std::vector<float> scales;
    for (size_t w = 0; w < windows; ++w) {
        const double scale = s.scale();
        for (size_t i = 0; i < RenderScale::WindowFrames; ++i)
            s.Add(fixed + pixels * scale * scale);
        scales.push_back(s.scale());
    }
    return scales;
}

TEST(RenderScaleTest, APinnedScaleStaysWhateverTheFramesTake) {
    for (float asked : {1.f, 0.75f, 0.3f}) {
        RenderScale s(asked);
        EXPECT_FALSE(s.chosen());
        Windows(s, 40 * Ms, 10);
        EXPECT_FLOAT_EQ(s.scale(), asked);
    }
    EXPECT_FLOAT_EQ(RenderScale(0.1f).scale(), 0.25f);
    EXPECT_FLOAT_EQ(RenderScale(3.f).scale(), 1.f);
}

TEST(RenderScaleTest, LongFramesLowerItByTheirExcessInWholeStepsDownToTheFloor) {
    struct Case {
        double work;
        std::vector<float> after; // the scale after each window
    };
    const Case cases[] = {
        // Just over: one step, and it pays.
        {12 * Ms, {0.875f, 0.875f, 0.875f}},
        // Twice the budget: as far as the pixels would need at once.
        {23 * Ms, {0.625f, 0.625f}},
        {100 * Ms, {0.5f, 0.5f, 0.5f}},
        // Within budget at full size: nothing to do.
        {8 * Ms, {1.f, 1.f, 1.f, 1.f, 1.f, 1.f}},
    };
    for (const Case& c : cases) {
        RenderScale s(0.f);
        ASSERT_TRUE(s.chosen());
        EXPECT_EQ(Windows(s, 0, c.work, c.after.size()), c.after) << c.work;
    }
}

TEST(RenderScaleTest, AStepThatSavesNoWorkIsTakenBackAndNotTriedAgainForAWhile) {
    RenderScale s(0.f);
    // Mostly the interface's work: fewer 3D pixels cut it by less than the noise.
    std::vector<float> scales = Windows(s, 11 * Ms, 1.5 * Ms, 3 + RenderScale::HoldWindows + 1);
    std::vector<float> expected(scales.size(), 1.f);
    expected[0] = expected[1] = 0.875f;              // judged on the second window
    expected[3 + RenderScale::HoldWindows] = 0.875f; // tried again once the hold is over
    EXPECT_EQ(scales, expected);

    // The same at full size, all constant: taken back, then held.
    RenderScale flat(0.f);
    const std::vector<float> constant = Windows(flat, 12 * Ms, 6);
    EXPECT_EQ(constant, (std::vector<float>{0.875f, 0.875f, 1.f, 1.f, 1.f, 1.f}));
    // Work that grows past the noise while held: the hold ends and the scale goes down.
    EXPECT_FLOAT_EQ(Windows(flat, 0, 16 * Ms, 1).back(), 0.75f);
}

TEST(RenderScaleTest, AStepUnderARisingLoadIsKept) {
    // A level starting: each window draws more than the last, so the windows
    // after a useful step can take longer than the one before it.
    RenderScale s(0.f);
    const double pixels[] = {11, 16, 20, 20, 20, 20};
    std::vector<float> scales;
    for (double p : pixels)
        scales.push_back(Windows(s, 2 * Ms, p * Ms, 1).back());
    EXPECT_EQ(scales, (std::vector<float>{0.875f, 0.875f, 0.625f, 0.625f, 0.625f, 0.625f}));
}

TEST(RenderScaleTest, AFewLongFramesInAWindowChangeNothing) {
    RenderScale s(0.f);
    for (int w = 0; w < 8; ++w)
        for (size_t i = 0; i < RenderScale::WindowFrames; ++i)
            s.Add(i < 2 ? 50 * Ms : 6 * Ms); // a scene load, a hiccup
    EXPECT_FLOAT_EQ(s.scale(), 1.f);
}

TEST(RenderScaleTest, ItRisesOneStepAfterLastingRoomAndDoesNotGoBackAndForth) {
    RenderScale s(0.f);
    Windows(s, 0, 40 * Ms, 3);
    ASSERT_FLOAT_EQ(s.scale(), RenderScale::Floor);
    // Clear room: up one step only after CalmWindows windows of it.
    std::vector<float> up = Windows(s, 4 * Ms, RenderScale::CalmWindows);
    EXPECT_FLOAT_EQ(up[RenderScale::CalmWindows - 2], 0.5f);
    EXPECT_FLOAT_EQ(up.back(), 0.625f);
    // A long frame window in between starts the count again.
    Windows(s, 4 * Ms, RenderScale::CalmWindows - 1);
    Windows(s, 9.9 * Ms, 1);
    Windows(s, 4 * Ms, RenderScale::CalmWindows - 1);
    EXPECT_FLOAT_EQ(s.scale(), 0.625f);

    // Work that fits now but would not fit a step up: it stays where it is, for good.
    RenderScale held(0.f);
    Windows(held, 4 * Ms, 10 * Ms, 3);
    ASSERT_FLOAT_EQ(held.scale(), 0.75f);
    const std::vector<float> scales = Windows(held, 10 * Ms, 40);
    EXPECT_EQ(scales, std::vector<float>(40, 0.75f));
}

} // namespace
} // namespace zg
