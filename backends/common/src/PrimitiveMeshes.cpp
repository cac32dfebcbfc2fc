#include "backends/common/PrimitiveMeshes.h"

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

// Shapes are lit, never textured: a pole is one vertex, and the seam where
// the sides meet again shares its column, so no vertex is worked out twice.
void AddLathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
    constexpr float Pole = 1e-6f;
    const uint32_t n = static_cast<uint32_t>(segments);
    std::vector<uint32_t> first; // each ring's first vertex
    for (const Ring& r : rings) {
        first.push_back(static_cast<uint32_t>(m.vertices.size()));
        if (std::abs(r.radius) <= Pole) {
            m.vertices.push_back({{0, r.y, 0}, {0, r.ny < 0 ? -1.f : 1.f, 0}, {0.5f, r.v}});
            continue;
        }
        for (uint32_t s = 0; s < n; ++s) {
            float a = 2.f * Pi * static_cast<float>(s) / static_cast<float>(segments);
            float cx = std::cos(a), sz = std::sin(a);
            m.vertices.push_back({{r.radius * cx, r.y, r.radius * sz},
                                  glm::normalize(Vector3{r.nr * cx, r.ny, r.nr * sz}),
                                  {static_cast<float>(s) / static_cast<float>(segments), r.v}});
        }
    }
    const auto at = [&](size_t ring, uint32_t s) {
        return std::abs(rings[ring].radius) <= Pole ? first[ring] : first[ring] + s % n;
    };
    // Next to a pole one triangle of each quad has no area: left out.
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (uint32_t s = 0; s < n; ++s) {
            uint32_t a = at(i, s), b = at(i, s + 1), c = at(i + 1, s), d = at(i + 1, s + 1);
            if (a != b) m.indices.insert(m.indices.end(), {a, c, b});
            if (c != d) m.indices.insert(m.indices.end(), {b, c, d});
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
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

void AddHemisphereRings(std::vector<Ring>& rings, float centreY, bool top, int count) {
    for (int i = 0; i <= count; ++i) {
        // From the pole to the equator (bottom) or from the equator to the pole (top).
        float t = static_cast<float>(i) / static_cast<float>(count);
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
        if (glm::dot(n, a.normal + b.normal + c.normal) > 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

} // namespace

MeshData BuildPrimitive(PrimitiveMesh mesh, Detail detail) {
    const Tessellation t = detail == Detail::Full     ? Tessellation{16, 4}
                           : detail == Detail::Coarse ? Tessellation{8, 2}
                           : detail == Detail::Tiny   ? Tessellation{6, 1}
                                                      : Tessellation{4, 0};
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
        rings.pop_back();
        AddHemisphereRings(rings, 0, true, t.capRings + 1);
        AddLathe(m, rings, t.segments);
        break;
    }
    case PrimitiveMesh::Capsule: {
        std::vector<Ring> rings;
        // A cap needs a pole and an equator.
        AddHemisphereRings(rings, -0.5f, false, std::max(t.capRings, 1));
        AddHemisphereRings(rings, 0.5f, true, std::max(t.capRings, 1));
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
    m.detailRadius = mesh == PrimitiveMesh::Plane ? 5.f : 0.5f;
    FixWinding(m);
    if (!m.vertices.empty()) m.boundsMin = m.boundsMax = m.vertices.front().position;
    for (const Vertex& v : m.vertices) {
        m.boundingRadius = std::max(m.boundingRadius, glm::length(v.position));
        m.boundsMin = glm::min(m.boundsMin, v.position), m.boundsMax = glm::max(m.boundsMax, v.position);
    }
    return m;
}

} // namespace zg::gl
