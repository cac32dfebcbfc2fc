#pragma once
// DynamicBatch gathers the far crowd's small meshes into one vertex stream,
// transformed on the CPU, so they cost one draw instead of one instance each.
// A software renderer spends as long on an instance's start as on a dozen of
// its triangles, and the far crowd is thousands of instances of a handful of
// triangles. Triangles the picture cannot show are left out here, where
// testing one costs a few multiplications: those facing away, and those
// between pixel centres, which cover no sample. What is kept draws exactly
// as the instanced shader would draw it: positions in clip space, the
// normal as the shader works it out, the instance's colour on every vertex.
//
// No GL here: the renderer uploads vertices() and indices() and draws them
// as triangles, counter-clockwise in front, mirrored instances included.

#include "backends/common/PrimitiveMeshes.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zg::gl {

class DynamicBatch {
public:
    struct Vertex {
        glm::vec4 clip;
        glm::vec3 normal;
        uint32_t color; // RGBA, a byte each, red first in memory
    };

    // The shape the renderer numbers `shape`; shapes never given are not batched.
    void SetShape(size_t shape, const MeshData& data);
    bool Has(size_t shape) const { return shape < _shapes.size() && !_shapes[shape].indices.empty(); }

    // A new frame, on a picture of width x height pixels.
    void Begin(int width, int height);
    // mvp is the camera's projection * view * model.
    void Add(size_t shape, const glm::mat4& mvp, const glm::mat4& model, const glm::vec4& color);

    const Vertex* vertices() const { return _vertices.data(); }
    size_t vertexCount() const { return _vertexCount; }
    const uint32_t* indices() const { return _indices.data(); }
    size_t indexCount() const { return _indexCount; }
    // Instances added since Begin.
    size_t instances() const { return _instances; }

private:
    struct Shape {
        std::vector<glm::vec3> positions;     // each place once
        std::vector<glm::vec3> normals;       // by vertex
        std::vector<uint32_t> place, indices; // by vertex: its place; triangles of vertices
    };

    std::vector<Shape> _shapes;
    float _width = 1.f, _height = 1.f;
    // Grown, never shrunk: only the first counts are this frame's.
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
    size_t _vertexCount = 0, _indexCount = 0;
    size_t _instances = 0;
    // Per instance: its places in clip space and in pixels, whether each
    // triangle stays, and whether each vertex is used, then where it went in the stream.
    std::vector<glm::vec4> _clip;
    std::vector<glm::vec3> _screen; // x, y in pixels; 1 / w, or 0 at or behind the eye
    std::vector<uint32_t> _keep, _slot;
};

} // namespace zg::gl
