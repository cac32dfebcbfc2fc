/*
 * Picks the cheapest way to draw each tinted quad and either draws it at once or gathers it into
 * runs. Draw and Queue both ask Choose for a program, a blending mode and a flat colour. Draw then
 * sets uniforms and issues one call, while Queue appends four finished vertices that Flush later
 * uploads and draws run by run. Init comes before any drawing, and Begin before Draw or Flush,
 * because _bound and _blending mirror the GL state from the values Begin gives them.
 */
#include "QuadProgram.h"

#include "BuiltinShaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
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

// Needs the GL context still current. Names left at 0, as when Init stopped early, are ignored by
// the glDelete calls.
QuadProgram::~QuadProgram() {
    glDeleteTextures(1, &_white);
    glDeleteVertexArrays(1, &_runVao);
    glDeleteBuffers(1, &_runVbo);
    glDeleteBuffers(1, &_runEbo);
}

bool QuadProgram::Init(std::string& log) {
    const char* sources[Kinds][2] = {{BuiltinShaders::QuadVertex, BuiltinShaders::QuadFragment},
                                     {BuiltinShaders::QuadVertex, BuiltinShaders::QuadOpaqueFragment},
                                     {BuiltinShaders::FlatVertex, BuiltinShaders::FlatFragment}};
    // One pass for each Kind, so the rows of sources must stay in the order Blended, Opaque, Flat.
    for (int k = 0; k < Kinds; ++k) {
        Variant& v = _variants[static_cast<size_t>(k)];
        if (!v.program.Link(sources[k][0], sources[k][1], log)) return false;
        v.mvp = v.program.Uniform("uMvp");
        v.color = v.program.Uniform("uColor");
        v.uvRect = v.program.Uniform("uUvRect");
        v.texel = v.program.Uniform("uTexel");
        const GLint texture = v.program.Uniform("uTexture");
        // A negative location means the program has no such uniform, as one that does not sample
        // has none. The sampler is set once here, to unit 0, the unit Begin makes active;
        // glUniform1i writes to the program in use, hence the glUseProgram before it.
        if (texture >= 0) {
            glUseProgram(v.program.id());
            glUniform1i(texture, 0);
        }
    }
    const char* runSources[Kinds][2] = {
        {BuiltinShaders::QuadRunVertex, BuiltinShaders::QuadRunFragment},
        {BuiltinShaders::QuadRunVertex, BuiltinShaders::QuadRunOpaqueFragment},
        {BuiltinShaders::FlatRunVertex, BuiltinShaders::FlatRunFragment}};
    for (int k = 0; k < Kinds; ++k) {
        GlProgram& p = _runPrograms[static_cast<size_t>(k)];
        if (!p.Link(runSources[k][0], runSources[k][1], log)) return false;
        const GLint texture = p.Uniform("uTexture");
        if (texture >= 0) {
            glUseProgram(p.id());
            glUniform1i(texture, 0);
        }
    }
    glUseProgram(0);
    _quad.Upload(BuildPrimitive(PrimitiveMesh::Quad));
    glGenVertexArrays(1, &_runVao);
    glBindVertexArray(_runVao);
    glGenBuffers(1, &_runVbo);
    glBindBuffer(GL_ARRAY_BUFFER, _runVbo);
    // The pointer call records the buffer bound to GL_ARRAY_BUFFER in the bound vertex array, so
    // _runVao and _runVbo must both be bound before the calls below.
    const auto attribute = [](GLuint location, GLint size, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(RunVertex),
                              reinterpret_cast<void*>(offset));
    };
    attribute(0, 4, offsetof(RunVertex, position));
    attribute(1, 2, offsetof(RunVertex, corner));
    attribute(2, 4, offsetof(RunVertex, uvRect));
    attribute(3, 4, offsetof(RunVertex, color));
    attribute(4, 4, offsetof(RunVertex, texel));
    glGenBuffers(1, &_runEbo);
    // The index buffer binding belongs to the vertex array. Made while _runVao is bound, it comes
    // back whenever Flush binds that array again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _runEbo);
    glBindVertexArray(0);
    const uint32_t white = 0xffffffffu;
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    // The default minifying filter wants mipmaps, which this one-level texture lacks; without this
    // line it would be incomplete and would not sample as white.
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
    // Nothing is read back from GL: these two must say what was just set, or Draw and SetBlending
    // would skip changes that are needed.
    _bound = Blended;
    _blending = true;
}

// Returns false for a quad to leave out; otherwise sets all three outputs. The kind names the
// program and opaque says whether blending goes off. They are separate because a Flat quad may be
// either.
bool QuadProgram::Choose(const glm::mat4& mvp, const glm::vec4& color, const glm::vec4& uvRect,
                         const Texture* texture, int& kind, bool& opaque, glm::vec4& one) const {
    if (color.a < Invisible) return false;
    uint8_t texel[4] = {255, 255, 255, 255}; // no picture: a white one
    uint32_t bytes = 0;
    const glm::vec4& r = uvRect;
    // The unit quad's area on screen, as a part of the picture's (in clip space the picture is 2 by 2).
    const float w = mvp[3][3];
    // The determinant is the quad's area before the divide by w, taken at the quad's centre. The
    // whole picture has area 4, so the limit is 4 / 64 = 0.0625: with w = 1, scales of 0.25 by
    // 0.25 just reach it, an eighth of the picture each way. Multiplying the limit by w * w avoids
    // a division.
    const bool large = std::abs(mvp[0][0] * mvp[1][1] - mvp[0][1] * mvp[1][0]) >= WorthAChange * 4.f * w * w;
    // A null texture makes a large quad flat without looking at regions, which also keeps the
    // Opaque test below from reaching through a null pointer. A small quad without a texture is
    // not flat and samples _white.
    const bool flat = large && (!texture || texture->regions.Uniform(r.x, r.y, r.z, r.w, bytes));
    if (texture && flat) std::memcpy(texel, &bytes, sizeof texel);
    one = glm::vec4(texel[0], texel[1], texel[2], texel[3]) / 255.f;
    // The tint passed alone, but the product may not: a texel alpha of 2 / 255 under a tint of 0.5
    // gives about 0.0039, less than 0.004.
    if (flat && one.a * color.a < Invisible) return false;
    // A full tint keeps a texel's alpha of 1 at 1; blending would then leave the source as it is.
    opaque =
        large && color.a >= 1.f && (flat ? texel[3] == 255 : texture->regions.Opaque(r.x, r.y, r.z, r.w));
    kind = flat ? Flat : opaque ? Opaque : Blended;
    return true;
}

// Acts only when the state must change: _blending true with an opaque quad, or false with one that
// blends.
void QuadProgram::SetBlending(bool opaque) const {
    if (opaque == _blending) {
        if (opaque)
            glDisable(GL_BLEND);
        else
            glEnable(GL_BLEND);
        _blending = !opaque;
    }
}

// Draws in call order, which matters for blended quads. Only a change of program or blending is
// skipped when already set; the uniforms and the texture are set for every quad.
void QuadProgram::Draw(const glm::mat4& mvp, const glm::vec4& color, const glm::vec4& uvRect,
                       const Texture* texture) const {
    int kind = Blended;
    bool opaque = false;
    glm::vec4 one;
    if (!Choose(mvp, color, uvRect, texture, kind, opaque, one)) return;
    SetBlending(opaque);
    const Variant& v = _variants[static_cast<size_t>(kind)];
    if (kind != _bound) {
        glUseProgram(v.program.id());
        _bound = kind;
    }
    glUniformMatrix4fv(v.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniform4fv(v.color, 1, glm::value_ptr(color));
    if (kind == Flat) {
        glUniform4fv(v.texel, 1, glm::value_ptr(one));
    } else {
        glUniform4fv(v.uvRect, 1, glm::value_ptr(uvRect));
        glBindTexture(GL_TEXTURE_2D, texture ? texture->id : _white);
    }
    glDrawElements(GL_TRIANGLES, _quad.indexCount(), GL_UNSIGNED_INT, nullptr);
}

// Transforms the corners here, so that quads with different matrices, tints and uv rectangles can
// share one draw call. A quad that Choose rejects adds nothing and does not split a run.
void QuadProgram::Queue(const glm::mat4& mvp, const glm::vec4& color, const glm::vec4& uvRect,
                        const Texture* texture, const Clip& clip) {
    int kind = Blended;
    bool opaque = false;
    glm::vec4 one;
    if (!Choose(mvp, color, uvRect, texture, kind, opaque, one)) return;
    const GLuint id = kind == Flat ? 0 : texture ? texture->id : _white;
    // Counted in quads before this one's vertices go in: with 8 vertices stored, a new run starts
    // at quad 2.
    const GLsizei quad = static_cast<GLsizei>(_runVertices.size() / 4);
    // Only the last run is compared. Joining an earlier one would move the quad ahead of those
    // queued between and change what covers what.
    if (_runs.empty() || _runs.back().kind != kind || _runs.back().opaque != opaque ||
        _runs.back().texture != id || !(_runs.back().clip == clip))
        _runs.push_back(Run{kind, opaque, id, clip, quad, 0});
    ++_runs.back().quads;
    // The corners of PrimitiveMeshes' quad, in its order, so that its two triangles are the same.
    static constexpr float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) {
        const glm::vec4 p = mvp * glm::vec4(c[0] - 0.5f, c[1] - 0.5f, 0.f, 1.f);
        _runVertices.push_back(RunVertex{p, {c[0], c[1]}, uvRect, color, one});
    }
}

// Expects Begin's state and the scissor test off, and leaves both programs and vertex array ready
// for Draw. An empty queue changes no state.
int QuadProgram::Flush() {
    if (_runs.empty()) return 0;
    glBindVertexArray(_runVao);
    glBindBuffer(GL_ARRAY_BUFFER, _runVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_runVertices.size() * sizeof(RunVertex)),
                 _runVertices.data(), GL_STREAM_DRAW);
    const size_t quads = _runVertices.size() / 4;
    // The index pattern is the same for every queue, so it is uploaded again only when too short.
    // Growth at least doubles it: from 100 quads, a queue of 101 makes room for 200, and one of
    // 300 for 300.
    if (quads > _runIndexQuads) {
        _runIndexQuads = std::max<size_t>(quads, _runIndexQuads * 2);
        std::vector<uint32_t> indices;
        indices.reserve(_runIndexQuads * 6);
        for (uint32_t q = 0; q < _runIndexQuads; ++q) {
            // Two triangles over four vertices: quad 1 has b = 4 and takes 4, 5, 6 and 4, 6, 7.
            const uint32_t b = q * 4;
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    // What Begin left set: its program is not one of the queue's.
    int program = -1;
    GLuint bound = 0;
    // A default Clip has width -1, matching a scissor test that is off, so leading unclipped runs
    // make no scissor calls.
    Clip clip;
    for (const Run& run : _runs) {
        if (!(run.clip == clip)) {
            if (run.clip.width < 0) {
                glDisable(GL_SCISSOR_TEST);
            } else {
                if (clip.width < 0) glEnable(GL_SCISSOR_TEST);
                glScissor(run.clip.x, run.clip.y, run.clip.width, run.clip.height);
            }
            clip = run.clip;
        }
        SetBlending(run.opaque);
        if (run.kind != program) {
            glUseProgram(_runPrograms[static_cast<size_t>(run.kind)].id());
            program = run.kind;
        }
        if (run.texture != 0 && run.texture != bound) {
            glBindTexture(GL_TEXTURE_2D, run.texture);
            bound = run.texture;
        }
        // The offset is in bytes, six 4-byte indices a quad: a run starting at quad 2 reads from
        // byte 48.
        glDrawElements(GL_TRIANGLES, run.quads * 6, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(run.first) * 6 * sizeof(uint32_t)));
    }
    if (clip.width >= 0) glDisable(GL_SCISSOR_TEST);
    const int draws = static_cast<int>(_runs.size());
    _runs.clear();
    _runVertices.clear();
    // Draw's programs again, as Begin leaves them.
    glUseProgram(_variants[static_cast<size_t>(_bound)].program.id());
    glBindVertexArray(_quad.vao());
    return draws;
}

} // namespace zg::gl
