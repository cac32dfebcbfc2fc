/*
 * Fits the game's 9:16 area into a window with whole-number sums, centres it and tells which
 * points fall on it.
 */
#include "Pillarbox.h"

#include <algorithm>

namespace zg::gl {

Pillarbox Pillarbox::For(int windowWidth, int windowHeight, bool on) {
    Pillarbox box;
    box.windowWidth = std::max(windowWidth, 1);
    box.height = std::max(windowHeight, 1);
    box.width = box.windowWidth;
    // Rounded to the nearest pixel: 1080 high makes 608 wide, not 607.
    if (on && box.windowWidth * 16 > box.height * 9)
        box.width = std::clamp((box.height * 9 + 8) / 16, 1, box.windowWidth);
    // A 1920 x 1080 window leaves 1312 columns, 656 on each side; an odd rest gives the right bar
    // one more.
    box.left = (box.windowWidth - box.width) / 2;
    return box;
}

bool Pillarbox::Contains(Vector2 window) const {
    return window.x >= static_cast<float>(left) && window.x <= static_cast<float>(left + width);
}

} // namespace zg::gl
