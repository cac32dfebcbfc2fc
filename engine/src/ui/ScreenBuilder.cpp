#include "engine/internal/ScreenBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zg::detail {

namespace {

bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// NaN goes to the low end, so that a rectangle with a NaN edge has no area.
float Clamped(float v) {
    constexpr float limit = ScreenBuilder::PixelLimit;
    return v >= limit ? limit : v > -limit ? v : -limit;
}

// floor(v + 1/2) without a call into the maths library: the UI snaps hundreds
// of edges a frame. Clamped first: a cast of a float past the int range is undefined.
float Round(float v) {
    const float t = Clamped(v) + 0.5f;
    int32_t i = static_cast<int32_t>(t);
    if (static_cast<float>(i) > t) --i;
    return static_cast<float>(i);
}

bool InRange(float lo, float size) {
    constexpr float limit = ScreenBuilder::PixelLimit;
    return lo >= -limit && lo <= limit && size >= 0 && size <= 2 * limit;
}

// The rectangle as it is when it keeps to the range; otherwise its edges
// clamped, which keeps the part on any screen where it was.
Rect Bounded(const Rect& r) {
    if (InRange(r.x, r.width) && InRange(r.y, r.height)) return r;
    const float x0 = Clamped(r.x), y0 = Clamped(r.y);
    return Rect{x0, y0, std::max(0.f, Clamped(r.x + r.width) - x0),
                std::max(0.f, Clamped(r.y + r.height) - y0)};
}

} // namespace

Rect ScreenBuilder::Snap(const Rect& pixels) {
    const float x0 = Round(pixels.x), y0 = Round(pixels.y);
    return Rect{x0, y0, Round(pixels.x + pixels.width) - x0, Round(pixels.y + pixels.height) - y0};
}

int32_t ScreenBuilder::FontPixels(float size) {
    // lround has no defined answer past long's range, nor for NaN.
    return size >= 1.f ? static_cast<int32_t>(std::lround(std::min(size, PixelLimit))) : 1;
}

void ScreenBuilder::SetClip(bool on, const Rect& clip) {
    _clipped = on;
    _clip = on ? Bounded(clip) : clip;
}

void ScreenBuilder::Quad(const Rect& pixels, Color color, const Sprite* sprite, const Rect& uv) {
    if (!_items || color.a <= 0.f || pixels.width <= 0 || pixels.height <= 0) return;
    if (_clipped && !Overlaps(pixels, _clip)) return;
    // Built here and copied in: emplace_back would zero the whole item first.
    DrawList::ScreenItem item;
    item.rect = pixels;
    if (_clipped) item.clip = _clip;
    item.color = color;
    item.sprite = sprite;
    item.uv = uv;
    _items->push_back(item);
}

void ScreenBuilder::Text(const DrawList::ScreenItem& item) {
    if (!_items || item.color.a <= 0.f || item.text.empty()) return;
    const Rect rect = Bounded(item.rect);
    if (_clipped && !Overlaps(rect, _clip)) return;
    _items->push_back(item);
    _items->back().rect = rect;
    if (_clipped) _items->back().clip = _clip;
}

} // namespace zg::detail
