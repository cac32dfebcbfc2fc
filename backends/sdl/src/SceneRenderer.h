#pragma once
// SceneRenderer draws the 3D part of a frame's draw list into a target: the
// meshes, instanced by mesh so a crowd costs a few draw calls and lit by one
// directional light (worked out per vertex for flat-faced meshes, where every
// pixel of a face would work out the same), then sprites and 3D text as
// textured quads over them (lower sorting orders first, far to near within
// one). The far crowd's
// small meshes are not instanced: they go through one stream transformed on
// the CPU (DynamicBatch), where those the last frame hid behind nearer ones
// are left out (LastFrameOcclusion, fed with this renderer's depth read back
// at the frame's end). Scene coordinates are left-handed and stay so: the
// view is the camera's inverse and the projection a left-handed one, so no
// vertex is mirrored. It needs a current GL context for its whole life.

#include "GlMesh.h"
#include "GlProgram.h"
#include "RenderTarget.h"

#include "backends/common/DynamicBatch.h"
#include "backends/common/LastFrameOcclusion.h"
#include "backends/common/PrimitiveMeshes.h"

#include "engine/internal/DrawList.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zg::gl {

class QuadProgram;
class SpriteTextures;
class TextTextures;
struct Texture;

class SceneRenderer {
public:
    SceneRenderer(const QuadProgram& quads, SpriteTextures& sprites, TextTextures& texts);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // False, with the reason in log, when the shaders do not compile.
    bool Init(std::string& log);

    // Clears the target to the camera's background (black without a camera) and draws into it.
    void Draw(const detail::DrawList& list, const RenderTarget& target);

    // Far meshes go through one CPU-transformed stream (DynamicBatch) unless
    // this is off; the picture is the same either way, to a pixel at an edge.
    void SetBatching(bool on) { _batching = on; }
    // A frame went by undrawn: what the last picture hid may have moved since.
    void Skipped() { _occlusion.Drop(); }

    // Draw calls and mesh instances of the last frame.
    int drawCalls() const { return _drawCalls; }
    int instances() const { return _instances; }

private:
    struct Shape {
        GlMesh mesh;
        float radius = 0;           // bounding, for culling
        float detailRadius = 0;     // for the level of detail (MeshData)
        glm::vec3 lo{0.f}, hi{0.f}; // the box round its vertices
        bool faceted = false;       // flat faces only: drawn with the faceted program
    };
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
    };
    struct QuadDraw {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 uvRect;
        const Texture* texture;
        int32_t order;
        float depth;
    };
    // The sun's uniforms of a program that draws meshes (instanced or batched).
    struct Lighting {
        GLint direction = -1, color = -1, ambient = -1;
    };

    static Lighting LightingOf(const GlProgram& program);
    // For the program in use: this frame's sun and the ambient light.
    void SetLighting(const Lighting& l) const;
    // Points the bound vertex array's instance attributes at the instance buffer from instance first on.
    void PointInstances(size_t first);
    // Frustum, levels of detail and the two ways of drawing from this camera.
    void Look(const detail::DrawList::View& camera, const RenderTarget& target);
    // index: the mesh's place in the draw list.
    void AddMesh(const detail::DrawList::Mesh& m, size_t index);
    void AddSprite(const detail::DrawList::SpriteQuad& q);
    void AddText(const detail::DrawList::Label& t);
    void DrawMeshes();
    void DrawQuads();
    // The crowd's depth, for the next frame to leave out what it hides.
    void KeepDepth(const RenderTarget& target);

    const QuadProgram& _quadProgram;
    SpriteTextures& _sprites;
    TextTextures& _texts;

    GlProgram _meshProgram, _facetedProgram, _batchProgram;
    Lighting _meshLighting, _facetedLighting, _batchLighting;
    GLint _uViewProj = -1, _uFacetedViewProj = -1;
    // By mesh, then level of detail.
    std::array<Shape, 6 * DetailLevels> _shapes;
    GLuint _instanceBuffer = 0;
    GLsizeiptr _instanceCapacity = 0;
    // The detail levels from which meshes go through the dynamic batch.
    static constexpr int BatchedFromLevel = 1;
    DynamicBatch _dynamic;
    GLuint _batchVao = 0, _batchVbo = 0, _batchEbo = 0;
    bool _batching = true;
    // On two cores of a software renderer the stream and its occlusion test
    // cost more than they save for a few hundred far meshes (a level's squad
    // of 100 draws faster one by one, a whole squad of 300 in sight as fast
    // either way, one of 1,000 a third faster batched). Whether a frame
    // batches follows the last frame's count of meshes that could be, with
    // room between on and off so that a crowd near the line does not switch
    // every frame and lose its depth each time.
    static constexpr size_t BatchFromMeshes = 2000, UnbatchBelowMeshes = 1500;
    bool _batchNow = false; // this frame's meshes go through the stream
    // Opaque far meshes of this frame and of the last; a first frame, with
    // no last to go by, batches.
    size_t _batchable = 0, _lastBatchable = SIZE_MAX;
    // Crowds of at least this many batched meshes keep their depth for the next frame.
    static constexpr size_t OcclusionFromInstances = 512;
    LastFrameOcclusion _occlusion;
    LastFrameOcclusion::Camera _seenBy;
    size_t _hidden = 0;            // batched meshes left out this frame as hidden
    std::vector<float> _lastDepth; // by place in the draw list: the view depth it was last seen at, or NaN

    // Per frame: instances by mesh and detail, mirrored or not, opaque or not.
    std::array<std::vector<Instance>, 6 * DetailLevels * 4> _batches;
    std::vector<QuadDraw> _quads;
    std::array<glm::vec4, 6> _frustum;
    glm::mat4 _view{1.f}, _viewProj{1.f};
    float _pixelsPerUnit = 1.f; // at a view depth of 1 (at any depth when orthographic)
    bool _orthographic = false;
    glm::vec3 _lightDir{0, -1, 0};
    glm::vec3 _lightColor{1, 1, 1};
    int _drawCalls = 0, _instances = 0;
};

} // namespace zg::gl
