#include "QuadProgram.h"

#include "BuiltinShaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstdint>

namespace zg::gl {

QuadProgram::~QuadProgram() {
    glDeleteTextures(1, &_white);
}

bool QuadProgram::Init(std::string& log) {
    if (!_program.Link(BuiltinShaders::QuadVertex, BuiltinShaders::QuadFragment, log)) return false;
    _mvp = _program.Uniform("uMvp");
    _color = _program.Uniform("uColor");
    _uvRect = _program.Uniform("uUvRect");
    _texture = _program.Uniform("uTexture");
    _quad.Upload(BuildPrimitive(PrimitiveMesh::Quad));
    const uint32_t white = 0xffffffffu;
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void QuadProgram::Begin() const {
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(_program.id());
    glUniform1i(_texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_quad.vao());
}

void QuadProgram::Draw(const glm::mat4& mvp, const glm::vec4& color, const glm::vec4& uvRect,
                       GLuint texture) const {
    glUniformMatrix4fv(_mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniform4fv(_color, 1, glm::value_ptr(color));
    glUniform4fv(_uvRect, 1, glm::value_ptr(uvRect));
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawElements(GL_TRIANGLES, _quad.indexCount(), GL_UNSIGNED_INT, nullptr);
}

} // namespace zg::gl
