#include "QuadProgram.h"

#include "BuiltinShaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstdint>
#include <cstring>

namespace zg::gl {
namespace {

// The fragment shader's discard threshold: a tint below it leaves no pixel.
constexpr float Invisible = 0.004f;

} // namespace

bool QuadProgram::Init(std::string& log) {
    const char* sources[Kinds][2] = {{BuiltinShaders::QuadVertex, BuiltinShaders::QuadFragment},
                                     {BuiltinShaders::QuadVertex, BuiltinShaders::QuadOpaqueFragment},
                                     {BuiltinShaders::FlatVertex, BuiltinShaders::FlatFragment}};
    for (int k = 0; k < Kinds; ++k) {
        Variant& v = _variants[static_cast<size_t>(k)];
        if (!v.program.Link(sources[k][0], sources[k][1], log)) return false;
        v.mvp = v.program.Uniform("uMvp");
        v.color = v.program.Uniform("uColor");
        v.uvRect = v.program.Uniform("uUvRect");
        v.texel = v.program.Uniform("uTexel");
        const GLint texture = v.program.Uniform("uTexture");
        if (texture >= 0) {
            glUseProgram(v.program.id());
            glUniform1i(texture, 0);
        }
    }
    glUseProgram(0);
    _quad.Upload(BuildPrimitive(PrimitiveMesh::Quad));
    return true;
}

void QuadProgram::Begin() const {
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(_variants[Blended].program.id());
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_quad.vao());
    _bound = Blended;
    _blending = true;
}

void QuadProgram::Draw(const glm::mat4& mvp, const glm::vec4& color, const glm::vec4& uvRect,
                       const Texture* texture) const {
    if (color.a < Invisible) return;
    uint8_t texel[4] = {255, 255, 255, 255}; // a flat colour tints white
    uint32_t bytes = 0;
    const glm::vec4& r = uvRect;
    const bool flat = !texture || texture->regions.Uniform(r.x, r.y, r.z, r.w, bytes);
    if (texture && flat) std::memcpy(texel, &bytes, sizeof texel);
    const glm::vec4 one = glm::vec4(texel[0], texel[1], texel[2], texel[3]) / 255.f;
    if (flat && one.a * color.a < Invisible) return;
    // A full tint keeps a texel's alpha of 1 at 1; blending would then leave the source as it is.
    const bool opaque =
        color.a >= 1.f && (flat ? texel[3] == 255 : texture->regions.Opaque(r.x, r.y, r.z, r.w));
    const int kind = flat ? Flat : opaque ? Opaque : Blended;
    if (opaque == _blending) {
        if (opaque)
            glDisable(GL_BLEND);
        else
            glEnable(GL_BLEND);
        _blending = !opaque;
    }
    const Variant& v = _variants[static_cast<size_t>(kind)];
    if (kind != _bound) {
        glUseProgram(v.program.id());
        _bound = kind;
    }
    glUniformMatrix4fv(v.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniform4fv(v.color, 1, glm::value_ptr(color));
    if (flat) {
        glUniform4fv(v.texel, 1, glm::value_ptr(one));
    } else {
        glUniform4fv(v.uvRect, 1, glm::value_ptr(uvRect));
        glBindTexture(GL_TEXTURE_2D, texture->id);
    }
    glDrawElements(GL_TRIANGLES, _quad.indexCount(), GL_UNSIGNED_INT, nullptr);
}

} // namespace zg::gl
