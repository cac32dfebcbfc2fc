#pragma once
// Pillarbox is where the portrait game sits in a window: in one wider than
// 9:16 (a landscape desktop), a 9:16 area in the middle with black bars
// either side, since the layout stretched to the window's shape would push
// buttons off it; at 9:16 or taller, the whole window, which the layout
// adapts to. Points are in drawable pixels, origin at the bottom left, as the
// engine's input is.

#include "engine/Math.h"

namespace zg::gl {

struct Pillarbox {
    int left = 0;   // the left bar's width
    int width = 0;  // the game's
    int height = 0; // the game's and the window's
    int windowWidth = 0;

    // The area in a drawable of this size; off, always the whole of it.
    static Pillarbox For(int windowWidth, int windowHeight, bool on);

    bool boxed() const { return width < windowWidth; }
    // Whether a window point is on the game and not on a bar.
    bool Contains(Vector2 window) const;
    // A window point on the game's screen; a point on a bar falls outside it.
    Vector2 ToGame(Vector2 window) const { return {window.x - static_cast<float>(left), window.y}; }
};

} // namespace zg::gl
