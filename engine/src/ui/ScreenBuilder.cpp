#include "engine/internal/ScreenBuilder.h"

#include <cstdint>

namespace zg::detail {

namespace {

bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// floor(v + 1/2) without a call into the maths library: the UI snaps hundreds of edges a frame.
float Round(float v) {
    const float t = v + 0.5f;
    int32_t i = static_cast<int32_t>(t);
    if (static_cast<float>(i) > t) --i;
    return static_cast<float>(i);
}

} // namespace

Rect ScreenBuilder::Snap(const Rect& pixels) {
    const float x0 = Round(pixels.x), y0 = Round(pixels.y);
    return Rect{x0, y0, Round(pixels.x + pixels.width) - x0, Round(pixels.y + pixels.height) - y0};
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
    if (_clipped && !Overlaps(item.rect, _clip)) return;
    _items->push_back(item);
    if (_clipped) _items->back().clip = _clip;
}

} // namespace zg::detail
