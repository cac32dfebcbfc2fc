#pragma once
// RectTransform is the transform of a user-interface object: besides its place
// in the hierarchy it has a rectangle, set by anchors (a part of the parent's
// rectangle, 0..1 on each axis), a pivot (0..1 inside its own rectangle), the
// pivot's offset from the anchors and a size added to the anchors' span; all
// in the canvas's reference pixels. A scene file gives an object one by naming
// "RectTransform" among its components; it then takes the Transform's place,
// so transform() and GetComponent<RectTransform>() are the same component.

#include "engine/Math.h"
#include "engine/Transform.h"

namespace zg {

class RectTransform final : public Transform {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // Its rectangle inside a parent rectangle.
    Rect RectIn(const Rect& parent) const;
};

} // namespace zg
