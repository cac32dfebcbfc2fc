#pragma once
// Exact tests on world-space shapes: whether two touch, and where a ray enters
// one. Closed-form wherever that is short; box against capsule goes to Bullet's
// GJK. Capsules run along their local y. A WorldShape holds only where a shape
// is and how big; the tests work out axes and segments from it, as they meet
// far fewer shapes than the world places.

#include "physics/PhysicsWorld.h"

namespace zg::detail {

// True when the shapes overlap or their gap is at most tolerance.
bool ShapesTouch(const WorldShape& a, const WorldShape& b, float tolerance);

// The distance t in [0, maxDistance] at which the ray (unit direction) enters
// the shape, and the surface normal there; false when it misses or starts inside.
bool RayEnters(const WorldShape& s, const Vector3& origin, const Vector3& direction, float maxDistance,
               float& t, Vector3& normal);

// The bounds of a ray segment hit the box [min, max].
bool RayHitsBounds(const Vector3& origin, const Vector3& inverseDirection, float maxDistance,
                   const Vector3& min, const Vector3& max);

} // namespace zg::detail
