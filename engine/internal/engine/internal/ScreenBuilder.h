#pragma once
// ScreenBuilder is where graphics put their screen items while the UI fills
// the draw list's screen layer: every item is clipped to the viewport it is
// in, and skipped when nothing of it would show (no alpha, no area, outside
// the viewport). Quads arrive snapped to whole pixels; Snap makes them so,
// edge by edge, so that neighbouring parts of a sliced image meet without a
// seam or an overlap. A builder without a list only lays out.

#include "engine/internal/DrawList.h"

#include "engine/Math.h"

#include <vector>

namespace zg {

class Sprite;

namespace detail {

class ScreenBuilder {
public:
    explicit ScreenBuilder(std::vector<DrawList::ScreenItem>* items) : _items(items) {}
    bool drawing() const { return _items != nullptr; }
    // floor(x + 1/2) of every edge.
    static Rect Snap(const Rect& pixels);
    // pixels: snapped already.
    void Quad(const Rect& pixels, Color color, const Sprite* sprite, const Rect& uv);
    // A text item; rect and fontSize in pixels.
    void Text(const DrawList::ScreenItem& item);
    void SetClip(bool on, Rect clip) {
        _clipped = on;
        _clip = clip;
    }

private:
    std::vector<DrawList::ScreenItem>* _items;
    bool _clipped = false;
    Rect _clip;
};

} // namespace detail
} // namespace zg
