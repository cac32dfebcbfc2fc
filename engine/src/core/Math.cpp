#include "engine/Math.h"

#include <algorithm>

namespace zg::Math {

Quaternion Euler(const Vector3& degrees) {
    Vector3 r = glm::radians(degrees);
    Quaternion qx = glm::angleAxis(r.x, Right);
    Quaternion qy = glm::angleAxis(r.y, Up);
    Quaternion qz = glm::angleAxis(r.z, Forward);
    return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of Euler(): rotation matrix R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vector3 deg = glm::degrees(Vector3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (deg[i] < 0) deg[i] += 360.f;
        if (deg[i] >= 360.f) deg[i] -= 360.f;
    }
    return deg;
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    // Squared lengths against squared limits: a crowd turns every frame, and a
    // square root less each time shows.
    const float len2 = glm::dot(forward, forward);
    if (len2 < 1e-12f) return Identity;
    Vector3 z = forward / std::sqrt(len2);
    Vector3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-12f) {
        // Looking straight up or down: any right vector will do, keep it stable.
        x = glm::cross(Forward, z);
        if (glm::dot(x, x) < 1e-12f) x = Right;
    }
    x = Normalize(x);
    Vector3 y = glm::cross(z, x);
    return Normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
}

float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

} // namespace zg::Math
