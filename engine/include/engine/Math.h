#pragma once
// Vectors, rotations and colours of the game's world. Coordinates are left-handed:
// x right, y up, z forward; rotations are unit quaternions; Euler angles are in
// degrees and apply z, then x, then y. Only the renderer converts to OpenGL's
// right-handed convention.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace zg {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Quaternion = glm::quat;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// An axis-aligned rectangle: x, y is the lower left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

namespace Math {
inline const Vector3 Zero{0, 0, 0};
inline const Vector3 One{1, 1, 1};
inline const Vector3 Up{0, 1, 0};
inline const Vector3 Forward{0, 0, 1};
inline const Vector3 Right{1, 0, 0};
inline const Quaternion Identity{1, 0, 0, 0};

Quaternion Euler(const Vector3& degrees);
Vector3 EulerAngles(const Quaternion& q);
// The rotation that turns +z towards forward, keeping up as close to up as it can.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Up);
// glm::normalize, bit for bit. A squared length of 1 or of the float just above
// it has a square root of exactly 1, and dividing by that changes nothing: a
// rotation that is unit already, as most are, skips the root and the division.
inline Quaternion Normalize(const Quaternion& q) {
    const float d = glm::dot(q, q);
    return d == 1.f || d == 1.00000012f ? q : glm::normalize(q);
}
inline Vector3 Normalize(const Vector3& v) {
    const float d = glm::dot(v, v);
    return d == 1.f || d == 1.00000012f ? v : glm::normalize(v);
}
float Distance(const Vector3& a, const Vector3& b);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
float Clamp01(float v);
} // namespace Math

} // namespace zg
