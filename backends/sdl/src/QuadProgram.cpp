#include "QuadProgram.h"

#include "BuiltinShaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace zg::gl {
namespace {

// The fragment shader's discard threshold: a tint below it leaves no pixel.
constexpr float Invisible = 0.004f;
// A change of program or of blending costs a software renderer about what
// shading a few thousand pixels does: only quads that cover this much of the
// picture or more take the cheaper ways that need one.
constexpr float WorthAChange = 1.f / 64.f;

} // namespace

QuadProgram::~QuadProgram() {
    glDeleteTextures(1, &_white);
}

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
    glUseProgram(_variants[Blended].program.id());
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_quad.vao());
    _bound = Blended;
    _blending = true;
}

void QuadProgram::Draw(const glm::mat4& mvp, const glm::vec4& color, const glm::vec4& uvRect,
                       const Texture* texture) const {
    if (color.a < Invisible) return;
    uint8_t texel[4] = {255, 255, 255, 255}; // no picture: a white one
    uint32_t bytes = 0;
    const glm::vec4& r = uvRect;
    // The unit quad's area on screen, as a part of the picture's (in clip space the picture is 2 by 2).
    const float w = mvp[3][3];
    const bool large = std::abs(mvp[0][0] * mvp[1][1] - mvp[0][1] * mvp[1][0]) >= WorthAChange * 4.f * w * w;
    const bool flat = large && (!texture || texture->regions.Uniform(r.x, r.y, r.z, r.w, bytes));
    if (texture && flat) std::memcpy(texel, &bytes, sizeof texel);
    const glm::vec4 one = glm::vec4(texel[0], texel[1], texel[2], texel[3]) / 255.f;
    if (flat && one.a * color.a < Invisible) return;
    // A full tint keeps a texel's alpha of 1 at 1; blending would then leave the source as it is.
    const bool opaque =
        large && color.a >= 1.f && (flat ? texel[3] == 255 : texture->regions.Opaque(r.x, r.y, r.z, r.w));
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
        glBindTexture(GL_TEXTURE_2D, texture ? texture->id : _white);
    }
    glDrawElements(GL_TRIANGLES, _quad.indexCount(), GL_UNSIGNED_INT, nullptr);
}

} // namespace zg::gl
