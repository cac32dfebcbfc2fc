#pragma once
// Nearest finds the child of a node nearest to a point by distance in space,
// the earliest in sibling order among equals: how soldiers pick the zombie to
// shoot and zombies the soldier to walk to. It reads each child's cached world
// position and copies nothing. Distances are compared as the plain walk with
// Math::Distance compares them, bit for bit; a root is taken only for a child
// whose squared distance is already smaller than the best one's, since no other
// can be nearer.

#include "engine/Math.h"

namespace zg {

class Transform;

class Nearest {
public:
    // Null for a node without children.
    static Transform* ChildOf(const Transform& parent, const Vector3& from);
};

} // namespace zg
