// What a part of a picture holds, as a quad drawn from it sees it through a
// linear filter: one colour, all opaque, or neither.

#include "TexelRegions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zg::gl {
namespace {

constexpr uint32_t Panel = 0xff336699u, Shadow = 0xff112233u;

// A 16 x 16 panel as a nine-slice sprite holds it: a see-through top left
// corner (x, y < 4), a shadow along the bottom row, one colour elsewhere.
// Rows are padded, as SDL pads a surface's.
TexelRegions PanelPicture() {
    constexpr int size = 16, pitch = size * 4 + 8;
    std::vector<uint8_t> bytes(static_cast<size_t>(pitch) * size, 0xee);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint32_t c = x < 4 && y < 4 ? 0x80336699u : y == size - 1 ? Shadow : Panel;
            std::memcpy(&bytes[static_cast<size_t>(y * pitch + x * 4)], &c, 4);
        }
    TexelRegions r;
    r.Build(bytes.data(), size, size, pitch);
    return r;
}

TEST(TexelRegionsTest, APartIsOneColourOrOpaqueOnlyWhenEveryTexelAFilterReadsIs) {
    const TexelRegions panel = PanelPicture();
    struct Case {
        const char* what;
        float u0, v0, u1, v1;
        bool uniform, opaque;
    } cases[] = {
        {"the middle slice", 0.375f, 0.625f, 0.625f, 0.375f, true, true},
        {"the same, corners given the other way", 0.625f, 0.375f, 0.375f, 0.625f, true, true},
        {"next to the corner: the filter reads its last texel", 0.25f, 0.25f, 0.75f, 0.75f, false, false},
        {"a texel further off", 0.3125f, 0.25f, 0.75f, 0.75f, true, true},
        {"down to the shadow's row", 0.5f, 0.5f, 0.75f, 0.9375f, false, true},
        {"less than a texel short of it", 0.5f, 0.5f, 0.75f, 0.9f, false, true},
        {"a texel short: the filter stops a texel in", 0.5f, 0.5f, 0.75f, 0.875f, true, true},
        {"the whole picture", 0.f, 1.f, 1.f, 0.f, false, false},
        {"past its edges: clamped", 0.5f, 0.5f, 1.5f, 0.8125f, true, true},
        {"not a number", NAN, 0.5f, 0.75f, 0.75f, false, false},
    };
    for (const Case& c : cases) {
        uint32_t colour = 0;
        EXPECT_EQ(panel.Uniform(c.u0, c.v0, c.u1, c.v1, colour), c.uniform) << c.what;
        if (c.uniform) {
            EXPECT_EQ(colour, Panel) << c.what;
        }
        EXPECT_EQ(panel.Opaque(c.u0, c.v0, c.u1, c.v1), c.opaque) << c.what;
    }
}

TEST(TexelRegionsTest, AnEmptyPictureHoldsNothing) {
    TexelRegions empty;
    uint32_t colour = 0;
    EXPECT_FALSE(empty.Uniform(0, 0, 1, 1, colour));
    EXPECT_FALSE(empty.Opaque(0, 0, 1, 1));
    empty.Build(nullptr, 0, 0, 0);
    EXPECT_FALSE(empty.Opaque(0, 0, 1, 1));
}

} // namespace
} // namespace zg::gl
