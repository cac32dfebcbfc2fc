#pragma once
// BuiltinShaders are the renderer's own shader sources: meshes instanced and
// batched, textured and flat quads, and the full-screen triangle that image effects
// draw with. Like every shader of the game they carry no version line (the
// program adds the platform's, GlProgram) and keep to what GLSL 3.30 and
// GLSL ES 3.00 share; Programs() lists the pairs the renderer links, for the
// test that holds them to that (the full-screen triangle is tested with the
// effects of assets/shaders).

#include <vector>

namespace zg::gl {

struct BuiltinShaders {
    // Instances of a mesh, by model matrix and colour, lit by one sun.
    static const char* const MeshVertex;
    // The same for meshes of flat faces only, lit per vertex.
    static const char* const FacetedVertex;
    static const char* const FacetedFragment;
    // The far crowd, already in clip space (DynamicBatch).
    static const char* const BatchVertex;
    // Both of the above.
    static const char* const MeshFragment;
    // A quad of a picture's part, tinted: sprites, 3D text, the interface.
    static const char* const QuadVertex;
    static const char* const QuadFragment;
    // The same where every pixel comes out opaque: nothing to discard.
    static const char* const QuadOpaqueFragment;
    // A quad of one colour: a flat one, or a picture's part that holds one.
    static const char* const FlatVertex;
    static const char* const FlatFragment;
    // The three above for many quads in one draw (the interface): each
    // vertex already in clip space, carrying what the uniforms give there.
    static const char* const QuadRunVertex;
    static const char* const QuadRunFragment;
    static const char* const QuadRunOpaqueFragment;
    static const char* const FlatRunVertex;
    static const char* const FlatRunFragment;
    // One triangle over the whole target; uv runs 0..1 over the visible part.
    static const char* const FullScreenVertex;

    struct Program {
        const char* name;
        const char* vertex;
        const char* fragment;
    };
    static const std::vector<Program>& Programs();
};

} // namespace zg::gl
