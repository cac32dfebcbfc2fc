#pragma once
// QuadProgram draws textured, tinted quads one at a time: the scene's sprites
// and 3D labels, and every rectangle and text of the interface. The quad
// spans -0.5..0.5 in x and y, facing -z (PrimitiveMeshes' Quad); uvRect is
// (u0, v0, u1, v1), from the quad's lower left corner to its upper right.
// Pixels whose alpha comes out below 0.004 (about a step of 255) are
// discarded. On a software renderer each pixel's cost counts, so a quad is
// drawn the cheapest way that gives the same picture (TexelRegions): not at
// all when no pixel would be left, and, when it is large enough for the
// saving to pay for a change of state, without sampling when its part of
// the picture is one colour (or it has none) and unblended, with nothing to
// discard, when it comes out opaque.
//
// The interface queues its quads instead (Queue, then Flush): each draw call
// costs a software renderer about as much as a small quad's pixels, so
// neighbours in the queue that take the same program, picture, blending and
// clip go to the renderer as one draw, still in their order.

#include "GlMesh.h"
#include "GlProgram.h"
#include "Texture.h"

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <vector>

namespace zg::gl {

class QuadProgram {
public:
    QuadProgram() = default;
    ~QuadProgram();
    QuadProgram(const QuadProgram&) = delete;
    QuadProgram& operator=(const QuadProgram&) = delete;

    // False, with the reason in log, when the shaders do not compile.
    bool Init(std::string& log);

    // Blended, unculled, depth writes off: the state quads draw in. Binds a
    // program, the quad and texture unit 0 until the caller draws otherwise;
    // a draw may then turn blending off and on and change the program.
    void Begin() const;
    // texture: null for a flat colour.
    void Draw(const glm::mat4& mvp, const glm::vec4& color, const glm::vec4& uvRect,
              const Texture* texture) const;

    // A rectangle of pixels a queued quad draws inside; width < 0: anywhere.
    struct Clip {
        GLint x = 0, y = 0;
        GLsizei width = -1, height = -1;
        bool operator==(const Clip&) const = default;
    };
    // As Draw, drawn at the next Flush.
    void Queue(const glm::mat4& mvp, const glm::vec4& color, const glm::vec4& uvRect, const Texture* texture,
               const Clip& clip);
    // Draws the queue, in the state Begin sets, and empties it; the draw calls it took.
    int Flush();

private:
    enum Kind { Blended, Opaque, Flat, Kinds };
    struct Variant {
        GlProgram program;
        GLint mvp = -1, color = -1, uvRect = -1, texel = -1;
    };
    // How a quad is drawn, or false when it leaves no pixel.
    bool Choose(const glm::mat4& mvp, const glm::vec4& color, const glm::vec4& uvRect, const Texture* texture,
                int& kind, bool& opaque, glm::vec4& texel) const;
    void SetBlending(bool opaque) const;

    std::array<Variant, Kinds> _variants;
    GlMesh _quad;
    // The queue: four vertices a quad, and its runs of alike quads.
    struct RunVertex {
        glm::vec4 position;
        glm::vec2 corner;
        glm::vec4 uvRect, color, texel;
    };
    struct Run {
        int kind;
        bool opaque;
        GLuint texture; // 0 for a flat quad, which samples none
        Clip clip;
        GLsizei first, quads;
    };
    std::array<GlProgram, Kinds> _runPrograms;
    std::vector<RunVertex> _runVertices;
    std::vector<Run> _runs;
    GLuint _runVao = 0, _runVbo = 0, _runEbo = 0;
    size_t _runIndexQuads = 0; // quads the index buffer holds
    GLuint _white = 0;         // the picture of a small flat quad, drawn as a textured one
    // What the last draw since Begin left set, so that a run of alike quads sets it once.
    mutable int _bound = Blended;
    mutable bool _blending = true;
};

} // namespace zg::gl
