/*
 * Computes a rectangle inside its parent from anchors, pivot, size and offset.
 */
#include "engine/RectTransform.h"

namespace zg {

Rect RectTransform::RectIn(const Rect& parent) const {
    const Vector2 origin{parent.x, parent.y};
    const Vector2 span{parent.width, parent.height};
    const Vector2 lo = origin + span * anchorMin;
    const Vector2 hi = origin + span * anchorMax;
    const Vector2 size = hi - lo + sizeDelta;
    // Parent width 100, anchors 0 to 1, sizeDelta -20 and pivot 0.5 give width 80 at x = 50 - 40 =
    // 10.
    const Vector2 at = lo + (hi - lo) * pivot + anchoredPosition - size * pivot;
    return Rect{at.x, at.y, size.x, size.y};
}

} // namespace zg
