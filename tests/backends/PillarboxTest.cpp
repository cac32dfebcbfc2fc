// Where the portrait game sits in a window: a 9:16 area in the middle of a
// wider one, the whole of any other, and how window points map into it.

#include "Pillarbox.h"

#include <gtest/gtest.h>

namespace zg::gl {
namespace {

TEST(PillarboxTest, OnlyAWindowWiderThanNineBySixteenIsBoxedInItsMiddle) {
    struct Case {
        int w, h;
        bool on;
        int left, width;
    } cases[] = {
        {1920, 1080, true, 656, 608}, // a landscape desktop: 1080 * 9 / 16 = 607.5, rounded up
        {1280, 720, true, 437, 405},  {541, 960, true, 0, 540},  // a pixel wider than 9:16 is boxed too
        {540, 960, true, 0, 540},                                // the game's own shape
        {1080, 1920, true, 0, 1080},  {720, 1600, true, 0, 720}, // taller phones fill the window as before
        {1920, 1080, false, 0, 1920},                            // off: pictures stay whole
        {64, 64, false, 0, 64},
    };
    for (const Case& c : cases) {
        const Pillarbox box = Pillarbox::For(c.w, c.h, c.on);
        EXPECT_EQ(box.left, c.left) << c.w << "x" << c.h;
        EXPECT_EQ(box.width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(box.height, c.h);
        EXPECT_EQ(box.windowWidth, c.w);
        EXPECT_EQ(box.boxed(), c.width < c.w);
    }
}

TEST(PillarboxTest, TheAreasCornersAreTheGameScreensAndTheBarsAreOutsideIt) {
    const Pillarbox box = Pillarbox::For(1920, 1080, true);
    EXPECT_EQ(box.ToGame({656, 0}), Vector2(0, 0));
    EXPECT_EQ(box.ToGame({1264, 1080}), Vector2(608, 1080));
    EXPECT_EQ(box.ToGame({656, 1080}), Vector2(0, 1080));
    EXPECT_EQ(box.ToGame({1264, 0}), Vector2(608, 0));
    for (float x : {656.f, 960.f, 1264.f})
        EXPECT_TRUE(box.Contains({x, 540})) << x;
    for (float x : {0.f, 655.f, 1265.f, 1919.f})
        EXPECT_FALSE(box.Contains({x, 540})) << x;
}

} // namespace
} // namespace zg::gl
