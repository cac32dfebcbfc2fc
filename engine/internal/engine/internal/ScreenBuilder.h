#pragma once
// ScreenBuilder is where graphics put their screen items while the UI fills
// the draw list's screen layer: every item is clipped to the viewport it is
// in, and skipped when nothing of it would show (no alpha, no area, outside
// the viewport). Quads arrive snapped to whole pixels; Snap makes them so,
// edge by edge, so that neighbouring parts of a sliced image meet without a
// seam or an overlap. A builder without a list only lays out.
//
// Layout is float arithmetic on whatever a scene or the driver sets, so a
// rectangle may reach here at 1e38 pixels, infinite or NaN. Every item leaves
// with x and y within PixelLimit of the origin, width and height within
// 0..2 * PixelLimit and a font size within 1..PixelLimit, so that a backend can
// turn any of them into an int: edges beyond the range are clamped to it, which
// keeps what is on the screen in place, and a NaN edge leaves no area.

#include "engine/internal/DrawList.h"

#include "engine/Math.h"

#include <cstdint>
#include <vector>

namespace zg {

class Sprite;

namespace detail {

class ScreenBuilder {
public:
    explicit ScreenBuilder(std::vector<DrawList::ScreenItem>* items) : _items(items) {}
    // 2^24: far past any screen, and as far as a float holds every whole pixel.
    static constexpr float PixelLimit = 16777216.f;

    bool drawing() const { return _items != nullptr; }
    // floor(x + 1/2) of every edge, clamped to the range.
    static Rect Snap(const Rect& pixels);
    // A font size in whole pixels, in the range.
    static int32_t FontPixels(float size);
    // pixels: snapped already.
    void Quad(const Rect& pixels, Color color, const Sprite* sprite, const Rect& uv);
    // A text item; rect and fontSize in pixels.
    void Text(const DrawList::ScreenItem& item);
    void SetClip(bool on, const Rect& clip);

private:
    std::vector<DrawList::ScreenItem>* _items;
    bool _clipped = false;
    Rect _clip;
};

} // namespace detail
} // namespace zg
