#pragma once
// PrimitiveMeshes builds the engine's primitive shapes with the usual sizes:
// a unit cube, a sphere of diameter 1, a capsule and a cylinder 2 high and 1
// wide, a 10 x 10 plane facing +y and a unit quad facing -z. Positions are in
// the scene's left-handed space; triangles wind counter-clockwise as seen from
// outside once projected, so back-face culling works without a mirror.

#include "engine/Math.h"
#include "engine/MeshRenderer.h"

#include <cstdint>
#include <vector>

namespace zg::gl {

struct Vertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    // Radius of a sphere round the origin that holds every vertex.
    float boundingRadius = 0.f;
    // The box round every vertex.
    Vector3 boundsMin{0.f}, boundsMax{0.f};
    // What the choice of level measures on screen: the radius of the round
    // parts, whose sides the levels change; for a flat-sided shape, alike at
    // every level, its half-width, so that the near ones still draw first.
    float detailRadius = 0.f;
};

// Round shapes come in four levels of detail: full (16 sides) for what is
// large on screen, coarse (8), tiny (6) and speck (4, a sphere an octahedron)
// for the far crowd, where a software renderer would spend its time on
// triangles nobody can tell apart.
enum class Detail { Full, Coarse, Tiny, Speck };
constexpr int DetailLevels = 4;

MeshData BuildPrimitive(PrimitiveMesh mesh, Detail detail = Detail::Full);

} // namespace zg::gl
