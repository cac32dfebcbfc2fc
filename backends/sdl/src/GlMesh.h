#pragma once
// GlMesh is a mesh's vertices and triangles on the GPU, with a vertex array
// that feeds them to the renderer's shaders: position at location 0, normal
// at 1, uv at 2 (PrimitiveMeshes' Vertex). Whoever draws instances adds
// their attributes to that vertex array. It needs a current GL context from
// Upload to its end.

#include "GlPlatform.h"

#include "backends/common/PrimitiveMeshes.h"

namespace zg::gl {

class GlMesh {
public:
    GlMesh() = default;
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void Upload(const MeshData& data);

    GLuint vao() const { return _vao; }
    GLsizei indexCount() const { return _indexCount; }

private:
    GLuint _vao = 0, _vbo = 0, _ebo = 0;
    GLsizei _indexCount = 0;
};

} // namespace zg::gl
