/*
 * Answers exact overlap and ray queries on single world-space shapes. ShapesTouch and RayEnters
 * first expand each WorldShape into a Solid and then choose a test by kind. Spheres and capsules
 * come down to a squared distance between points or segments held against the summed radii, two
 * boxes to separating axes, and box against capsule to Bullet. RayHitsBounds is the cheap check
 * the world makes before RayEnters. No state is kept between calls.
 */
#include "physics/PhysicsShapes.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zg::detail {

namespace {

// A shape with what the tests need worked out from where it is.
struct Solid {
    ColliderShape kind;
    Vector3 center;
    Quaternion rotation;
    glm::mat3 axes{1.f};              // box
    Vector3 half{0, 0, 0};            // box
    float radius = 0;                 // sphere, capsule
    Vector3 p0{0, 0, 0}, p1{0, 0, 0}; // capsule segment
};

Solid Expand(const WorldShape& w) {
    // Only the fields of the shape's own kind are filled in below; the others keep their defaults
    // and must not be read.
    Solid s{w.kind, w.center, w.rotation};
    switch (w.kind) {
    case ColliderShape::Box:
        s.axes = glm::mat3_cast(w.rotation);
        s.half = w.dims * 0.5f;
        break;
    case ColliderShape::Sphere:
        s.radius = w.dims.x;
        break;
    case ColliderShape::Capsule: {
        s.radius = w.dims.x;
        // dims.y is the length between the cap centres, not the full height. A capsule of height 2
        // and radius 0.5 has dims.y 1, so p0 and p1 lie 0.5 either side of the centre.
        const Vector3 up = w.rotation * Vector3(0, w.dims.y * 0.5f, 0);
        s.p0 = w.center - up;
        s.p1 = w.center + up;
        break;
    }
    }
    return s;
}

float Dot(const Vector3& a, const Vector3& b) {
    return glm::dot(a, b);
}

// Closest points of two segments: squared distance (after Ericson, Real-Time Collision Detection 5.1.9).
float SegmentSegment2(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
    const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    // Squared lengths up to this count as a point. A capsule no taller than its two caps has such
    // a segment, and dividing by its length would fail.
    const float eps = 1e-12f;
    float s = 0, t = 0;
    if (a <= eps && e <= eps) return Dot(r, r);
    if (a <= eps) {
        t = std::clamp(f / e, 0.f, 1.f);
    } else {
        const float c = Dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.f, 1.f);
        } else {
            const float b = Dot(d1, d2), denom = a * e - b * b;
            // Parallel segments have denom near 0 and no single closest pair, so any s will do to
            // start from; t follows from it.
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
            t = (b * s + f) / e;
            // t was worked out for an unclamped second segment. When it falls off an end it is
            // pinned there, and s must be found again for that end point.
            if (t < 0) {
                t = 0, s = std::clamp(-c / a, 0.f, 1.f);
            } else if (t > 1) {
                t = 1, s = std::clamp((b - c) / a, 0.f, 1.f);
            }
        }
    }
    const Vector3 d = (p1 + d1 * s) - (p2 + d2 * t);
    return Dot(d, d);
}

float PointSegment2(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float len2 = Dot(ab, ab);
    const float t = len2 > 1e-12f ? std::clamp(Dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    const Vector3 d = p - (a + ab * t);
    return Dot(d, d);
}

bool SphereBox(const Vector3& c, float r, const Solid& box, float tol) {
    const Vector3 d = c - box.center;
    float dist2 = 0;
    for (int i = 0; i < 3; ++i) {
        const float local = Dot(d, box.axes[i]);
        // Only the part of the offset beyond a face counts, so a centre inside the box has
        // distance 0. With half sizes of 1 and a local centre of (3, 0.5, 0) the excess is 2 on x
        // alone, and a radius of 2 just touches.
        const float excess = std::abs(local) - box.half[i];
        if (excess > 0) dist2 += excess * excess;
    }
    const float reach = r + tol;
    return dist2 <= reach * reach;
}

// Separating axes of two oriented boxes (Ericson 4.4.1); a's extents grown by tol.
bool BoxBox(const Solid& A, const Solid& B, float tol) {
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Dot(A.axes[i], B.axes[j]);
            // Parallel edges make a cross product near zero, where both sides of the edge tests
            // vanish. The small term keeps rounding from showing a false gap there.
            AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;
        }
    const Vector3 d = B.center - A.center;
    const float t[3] = {Dot(d, A.axes[0]), Dot(d, A.axes[1]), Dot(d, A.axes[2])};
    const float a[3] = {A.half.x + tol, A.half.y + tol, A.half.z + tol};
    const float b[3] = {B.half.x, B.half.y, B.half.z};
    // One axis with a gap proves the boxes apart. The three face normals of A come first, then
    // those of B, then the nine cross products of their edges.
    for (int i = 0; i < 3; ++i) {
        const float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
        if (std::abs(t[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
        if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + b[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            const float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            // The axis is A's axis i crossed with B's axis j. It is not normalized, which is
            // harmless as both sides scale with its length.
            if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

btTransform ToBullet(const Vector3& p, const Quaternion& q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}

bool BoxCapsule(const Solid& box, const Solid& cap, float tol) {
    btBoxShape b(btVector3(box.half.x, box.half.y, box.half.z));
    // With no margin the box keeps its full size in the distance query, so only the capsule's
    // radius has to be taken off the result.
    b.setMargin(0.f);
    btCapsuleShape c(cap.radius, glm::length(cap.p1 - cap.p0));
    btGjkEpaSolver2::sResults results;
    const btTransform tb = ToBullet(box.center, box.rotation);
    const btTransform tc = ToBullet(cap.center, cap.rotation);
    // Distance works on the shapes without their margins: the capsule's is its radius.
    if (!btGjkEpaSolver2::Distance(&b, tb, &c, tc, btVector3(1, 0, 0), results))
        return true; // the core overlaps
    return results.distance - c.getMargin() <= tol;
}

// Solves for the nearer crossing, with dir of unit length. From 5 away, straight at a sphere of
// radius 1, b is -5, cc is 24 and disc is 1, so t is 4.
bool RaySphere(const Vector3& c, float r, const Vector3& o, const Vector3& dir, float& t) {
    const Vector3 m = o - c;
    const float b = Dot(m, dir), cc = Dot(m, m) - r * r;
    if (cc <= 0) return false; // starts inside
    const float disc = b * b - cc;
    // The start is outside here, so a positive b means the ray is heading away; a negative disc
    // means its line passes the sphere by.
    if (b > 0 || disc < 0) return false;
    t = -b - std::sqrt(disc);
    return true;
}

bool SolidsTouch(const Solid& a, const Solid& b, float tol) {
    // Puts the lower kind first, so each mixed pair is handled once. The cases below rely on the
    // enumerators running Box, Sphere, Capsule.
    if (a.kind > b.kind) return SolidsTouch(b, a, tol);
    using K = ColliderShape;
    switch (a.kind) {
    case K::Box:
        if (b.kind == K::Box) return BoxBox(a, b, tol);
        if (b.kind == K::Sphere) return SphereBox(b.center, b.radius, a, tol);
        return BoxCapsule(a, b, tol);
    case K::Sphere: {
        const float reach = a.radius + b.radius + tol;
        if (b.kind == K::Sphere) {
            const Vector3 d = a.center - b.center;
            return Dot(d, d) <= reach * reach;
        }
        // A capsule is every point within its radius of the segment, so the sphere's centre is
        // simply measured against that segment.
        return PointSegment2(a.center, b.p0, b.p1) <= reach * reach;
    }
    case K::Capsule: {
        const float reach = a.radius + b.radius + tol;
        return SegmentSegment2(a.p0, a.p1, b.p0, b.p1) <= reach * reach;
    }
    }
    return false;
}

} // namespace

bool ShapesTouch(const WorldShape& a, const WorldShape& b, float tol) {
    return SolidsTouch(Expand(a), Expand(b), tol);
}

bool RayHitsBounds(const Vector3& o, const Vector3& inv, float maxDistance, const Vector3& min,
                   const Vector3& max) {
    // The stretch of the ray still inside all slabs seen so far. Starting at 0 lets a ray that
    // begins inside the box pass.
    float t0 = 0, t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
        // A zero direction component has an infinite inverse. Outside the slab both values are
        // then the same infinity and the ray is rejected; strictly inside they have opposite signs
        // and narrow nothing.
        float n = (min[i] - o[i]) * inv[i], f = (max[i] - o[i]) * inv[i];
        if (n > f) std::swap(n, f);
        // NaN (0 * inf) means the ray runs inside this slab's plane: keep going.
        if (!(n <= t1 && f >= t0) && !std::isnan(n) && !std::isnan(f)) return false;
        if (n > t0) t0 = n;
        if (f < t1) t1 = f;
    }
    return t0 <= t1;
}

bool RayEnters(const WorldShape& w, const Vector3& o, const Vector3& dir, float maxDistance, float& t,
               Vector3& normal) {
    const Solid s = Expand(w);
    switch (s.kind) {
    case ColliderShape::Sphere:
        // t may already be written when the hit is beyond maxDistance, so it means something only
        // on true.
        if (!RaySphere(s.center, s.radius, o, dir, t) || t > maxDistance) return false;
        normal = (o + dir * t - s.center) / s.radius;
        return true;
    case ColliderShape::Box: {
        const Vector3 m = o - s.center;
        float tEnter = -std::numeric_limits<float>::infinity(),
              tExit = std::numeric_limits<float>::infinity();
        int axis = -1;
        float sign = 1;
        for (int i = 0; i < 3; ++i) {
            const float lo = Dot(m, s.axes[i]), ld = Dot(dir, s.axes[i]);
            // The ray runs along this pair of faces: it either misses outright or is not limited
            // by them, and the division below must be skipped.
            if (std::abs(ld) < 1e-12f) {
                if (std::abs(lo) > s.half[i]) return false;
                continue;
            }
            float n = (-s.half[i] - lo) / ld, f = (s.half[i] - lo) / ld;
            // The lower face is entered first unless the ray runs against the axis. From +5
            // towards a half size of 1 along -x, n is 6 and f is 4; the swap makes 4 the entry,
            // with normal +x.
            float faceSign = -1;
            if (n > f) std::swap(n, f), faceSign = 1;
            if (n > tEnter) tEnter = n, axis = i, sign = faceSign;
            tExit = std::min(tExit, f);
            if (tEnter > tExit) return false;
        }
        // A box wholly behind the origin also has a negative tEnter and is dropped here.
        if (axis < 0 || tEnter < 0 || tEnter > maxDistance) return false; // inside, or beyond reach
        t = tEnter;
        normal = s.axes[axis] * sign;
        return true;
    }
    case ColliderShape::Capsule: {
        // This must cover the whole capsule: from inside the middle part, outside both caps, the
        // ray could otherwise report entering an end sphere.
        if (PointSegment2(o, s.p0, s.p1) <= s.radius * s.radius) return false;
        float best = std::numeric_limits<float>::infinity();
        Vector3 bestNormal{0, 0, 0};
        float ts;
        // The end spheres can be tested whole. A ray from outside that meets a sphere's inner half
        // has crossed the side earlier, and the smaller distance wins.
        for (const Vector3& c : {s.p0, s.p1})
            if (RaySphere(c, s.radius, o, dir, ts) && ts < best)
                best = ts, bestNormal = (o + dir * ts - c) / s.radius;
        const Vector3 axis = s.p1 - s.p0;
        const float len = glm::length(axis);
        if (len > 1e-6f) {
            const Vector3 u = axis / len, m = o - s.p0;
            // Taking out the parts along the axis leaves a ray against a circle, with a * t * t +
            // 2 * b * t + c = 0. When a is near 0 the ray runs along the axis and only the caps
            // can be hit.
            const Vector3 mo = m - u * Dot(m, u), dd = dir - u * Dot(dir, u);
            const float a = Dot(dd, dd), b = Dot(mo, dd), c = Dot(mo, mo) - s.radius * s.radius;
            const float disc = b * b - a * c;
            if (a > 1e-12f && disc >= 0) {
                const float tc = (-b - std::sqrt(disc)) / a;
                const float along = Dot(m + dir * tc, u);
                // The quadratic describes an endless cylinder, so a crossing counts only between
                // the two cap centres.
                if (tc >= 0 && along >= 0 && along <= len && tc < best) {
                    best = tc;
                    const Vector3 onAxis = s.p0 + u * along;
                    bestNormal = (o + dir * tc - onAxis) / s.radius;
                }
            }
        }
        if (best > maxDistance) return false;
        t = best;
        normal = bestNormal;
        return true;
    }
    }
    return false;
}

} // namespace zg::detail
