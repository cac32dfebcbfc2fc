/*
 * Turns anchors, pivot, position and size into rectangles in canvas units and screen pixels.
 * Layout keeps its result and calls FrameIn again only when an input differs; the parent's frame
 * is one of the inputs, so a moved parent reaches its children. FrameIn itself writes no member,
 * so it can also serve to check a kept layout.
 */
#include "engine/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace zg {

// In a parent 100 wide from 0, anchors 0 and 1, pivot 0.5, position 0 and a size delta of -20 give
// a width of 80 starting at 50 - 40 = 10.
Rect RectTransform::RectIn(const Rect& parent) const {
    const Vector2 origin{parent.x, parent.y};
    const Vector2 span{parent.width, parent.height};
    const Vector2 lo = origin + span * _anchorMin;
    const Vector2 hi = origin + span * _anchorMax;
    const Vector2 size = hi - lo + _sizeDelta;
    const Vector2 at = lo + (hi - lo) * _pivot + _anchoredPosition - size * _pivot;
    return Rect{at.x, at.y, size.x, size.y};
}

const RectTransform::Frame& RectTransform::Layout(const Frame& parent, float canvasScale) {
    const Vector3 s = localScale();
    const Inputs in{parent,     _anchorMin, _anchorMax, _pivot, _anchoredPosition,
                    _sizeDelta, {s.x, s.y}, canvasScale};
    if (_laidOut && in == _inputs) return _frame;
    _inputs = in;
    _laidOut = true;
    _frame = FrameIn(parent, canvasScale, _canvasRect, _screenRect);
    _canvasScale = canvasScale;
    return _frame;
}

RectTransform::Frame RectTransform::FrameIn(const Frame& parent, float canvasScale, Rect& canvasRect,
                                            Rect& screenRect) const {
    const Vector3 s = localScale();
    const Vector2 scale{s.x, s.y};
    const Rect r = RectIn(parent.rect);
    // The object's own scale works about its pivot, which stays where the anchors put it.
    const Vector2 p{r.x + r.width * _pivot.x, r.y + r.height * _pivot.y};
    Frame f;
    f.rect = r;
    f.scale = parent.scale * scale;
    // Chosen so that the pivot maps where the parent alone would put it: with p = 50, own scale 2
    // and a plain parent the offset is -50, and 2 * 50 - 50 is 50 again.
    f.offset = parent.offset + parent.scale * (p - scale * p);
    const Vector2 a = f.scale * Vector2{r.x, r.y} + f.offset;
    const Vector2 b = f.scale * Vector2{r.x + r.width, r.y + r.height} + f.offset;
    // A negative scale swaps the corners; the smaller one and the absolute size keep the rectangle
    // upright.
    canvasRect = Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    screenRect = Rect{canvasRect.x * canvasScale, canvasRect.y * canvasScale, canvasRect.width * canvasScale,
                      canvasRect.height * canvasScale};
    return f;
}

} // namespace zg
