#pragma once
// QuadProgram draws textured, tinted quads one at a time: the scene's sprites
// and 3D labels, and every rectangle and text of the interface. The quad
// spans -0.5..0.5 in x and y, facing -z (PrimitiveMeshes' Quad); uvRect is
// (u0, v0, u1, v1), from the quad's lower left corner to its upper right.
// Flat colour samples a white texture of one pixel. Pixels whose alpha
// comes out below 0.004 (about a step of 255) are discarded.

#include "GlMesh.h"
#include "GlProgram.h"

#include <glm/glm.hpp>

#include <string>

namespace zg::gl {

class QuadProgram {
public:
    QuadProgram() = default;
    ~QuadProgram();
    QuadProgram(const QuadProgram&) = delete;
    QuadProgram& operator=(const QuadProgram&) = delete;

    // False, with the reason in log, when the shaders do not compile.
    bool Init(std::string& log);

    // Blended, unculled, depth writes off: the state quads draw in. Binds the
    // program, the quad and texture unit 0 until the caller draws otherwise.
    void Begin() const;
    void Draw(const glm::mat4& mvp, const glm::vec4& color, const glm::vec4& uvRect, GLuint texture) const;

    GLuint white() const { return _white; }

private:
    GlProgram _program;
    GLint _mvp = -1, _color = -1, _uvRect = -1, _texture = -1;
    GlMesh _quad;
    GLuint _white = 0;
};

} // namespace zg::gl
