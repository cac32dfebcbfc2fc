#pragma once
// PointerEventData is what a pointer event of the user interface tells its
// handlers (MonoBehaviour::OnPointerDown and the others): which pointer, where
// it is and where it went down, in screen pixels with the origin at the bottom
// left, and the objects involved. The object pointers are valid during the
// call only; keep a Ref to hold on to one.

#include "engine/Math.h"

#include <cstdint>

namespace zg {

class GameObject;

struct PointerEventData {
    int32_t pointerId = 0; // 0 the mouse, 1 and up fingers
    Vector2 position{0, 0};
    Vector2 pressPosition{0, 0};
    Vector2 delta{0, 0};       // since this pointer's last event
    Vector2 scrollDelta{0, 0}; // OnScroll: wheel notches, y up is away from the user
    bool dragging = false;
    GameObject* pointerPress = nullptr; // the object the press went to
    GameObject* hit = nullptr;          // the raycast target under the pointer, if any
};

} // namespace zg
