#pragma once
// ScreenPoint maps a world point to the pixel the main camera shows it at
// (origin bottom left, Input::screenSize()), the inverse of
// Camera::ScreenPointToRay: for the interface parts that follow something in
// the world.

#include "engine/Math.h"

namespace zg {

class ScreenPoint {
public:
    // False without a main camera or for a point behind it; true also for a
    // point a little off screen (within 20% of the screen beyond each edge).
    static bool FromWorld(const Vector3& world, Vector2& pixels);
};

} // namespace zg
