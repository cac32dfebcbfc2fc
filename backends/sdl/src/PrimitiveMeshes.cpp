/*
 * Builds basic solids and flat shapes as vertex and index lists round the origin. BuildPrimitive
 * picks a tessellation and adds quads, lathed surfaces and discs to one mesh, each piece counting
 * its indices from the vertices already there. The pieces need not agree on a winding, because
 * FixWinding settles it from the normals once the shape is whole; the bounding radius is measured
 * last.
 */
#include "PrimitiveMeshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zg::gl {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;
struct Tessellation {
    int segments; // around y
    int capRings; // per hemisphere, pole to equator
};

// The corners go round the edge, and the two triangles share the diagonal from a to c. Each quad
// has four vertices of its own, so a cube has 24 and its edges stay sharp.
void AddQuad(MeshData& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, normal, {0, 0}});
    m.vertices.push_back({b, normal, {1, 0}});
    m.vertices.push_back({c, normal, {1, 1}});
    m.vertices.push_back({d, normal, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution round y: rings from bottom to top, each a radius and a
// height, with the normal's (horizontal, vertical) parts.
struct Ring {
    float radius, y, nr, ny, v;
};

void AddLathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    // One column more than there are segments: the last repeats the first's place with u at 1
    // instead of 0, so a texture does not run backwards across the seam.
    const uint32_t columns = static_cast<uint32_t>(segments) + 1;
    for (const Ring& r : rings)
        for (int s = 0; s <= segments; ++s) {
            float a = 2.f * Pi * static_cast<float>(s) / static_cast<float>(segments);
            float cx = std::cos(a), sz = std::sin(a);
            m.vertices.push_back({{r.radius * cx, r.y, r.radius * sz},
                                  glm::normalize(Vector3{r.nr * cx, r.ny, r.nr * sz}),
                                  {static_cast<float>(s) / static_cast<float>(segments), r.v}});
        }
    for (uint32_t i = 0; i + 1 < rings.size(); ++i)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // With 16 segments a ring has 17 vertices, so the first quad is a = 0, b = 1, c = 17,
            // d = 18. Next to a pole, where the radius is all but 0, one of its triangles has next
            // to no area.
            uint32_t a = base + i * columns + s, b = a + 1, c = a + columns, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
}

void AddDisc(MeshData& m, float y, float ny, int segments) {
    uint32_t centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float a = 2.f * Pi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)},
                              {0, ny, 0},
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    // The rim repeats its first point at the end, so the last triangle needs no wrap to the start.
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

void AddHemisphereRings(std::vector<Ring>& rings, float centreY, bool top, int count) {
    for (int i = 0; i <= count; ++i) {
        // From the pole to the equator (bottom) or from the equator to the pole (top).
        float t = static_cast<float>(i) / static_cast<float>(count);
        // With a count of 4 the bottom runs through -90, -67.5, -45, -22.5 and 0 degrees; count
        // must be above 0, as t divides by it.
        float phi = top ? t * Pi / 2 : -Pi / 2 + t * Pi / 2;
        rings.push_back(
            {0.5f * std::cos(phi), centreY + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi), 0});
    }
}

// Whatever order the builders used, make every triangle face its vertex normals:
// in a left-handed world the projected winding is counter-clockwise exactly when
// the right-handed cross product points away from the normal.
void FixWinding(MeshData& m) {
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        Vector3 n = glm::cross(b.position - a.position, c.position - a.position);
        // The cylinder's two discs are listed in the same order: n points down for both, so the
        // top one, whose normal is up, stays and the bottom one is swapped.
        if (glm::dot(n, a.normal + b.normal + c.normal) > 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

} // namespace

MeshData BuildPrimitive(PrimitiveMesh mesh, Detail detail) {
    const Tessellation t = detail == Detail::Full     ? Tessellation{16, 4}
                           : detail == Detail::Coarse ? Tessellation{8, 2}
                                                      : Tessellation{6, 1};
    MeshData m;
    switch (mesh) {
    case PrimitiveMesh::Cube: {
        const float h = 0.5f;
        AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
        AddQuad(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
        AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
        AddQuad(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
        AddQuad(m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
        AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
        break;
    }
    case PrimitiveMesh::Sphere: {
        std::vector<Ring> rings;
        AddHemisphereRings(rings, 0, false, t.capRings + 1);
        // The top half begins with the same equator, so the bottom's is dropped. At full detail
        // this leaves 5 + 6 = 11 rings.
        rings.pop_back();
        AddHemisphereRings(rings, 0, true, t.capRings + 1);
        AddLathe(m, rings, t.segments);
        break;
    }
    case PrimitiveMesh::Capsule: {
        std::vector<Ring> rings;
        // Here both equators stay, at y = -0.5 and 0.5, and the band between them is the straight
        // side.
        AddHemisphereRings(rings, -0.5f, false, t.capRings);
        AddHemisphereRings(rings, 0.5f, true, t.capRings);
        AddLathe(m, rings, t.segments);
        break;
    }
    case PrimitiveMesh::Cylinder:
        AddLathe(m, {{0.5f, -1, 1, 0, 0}, {0.5f, 1, 1, 0, 1}}, t.segments);
        AddDisc(m, 1, 1, t.segments);
        AddDisc(m, -1, -1, t.segments);
        break;
    case PrimitiveMesh::Plane:
        AddQuad(m, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
        break;
    case PrimitiveMesh::Quad:
        AddQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
        break;
    }
    FixWinding(m);
    // Measured from the origin to the farthest vertex: about 0.87 for the cube, 7.07 for the
    // plane.
    for (const Vertex& v : m.vertices)
        m.boundingRadius = std::max(m.boundingRadius, glm::length(v.position));
    return m;
}

} // namespace zg::gl
