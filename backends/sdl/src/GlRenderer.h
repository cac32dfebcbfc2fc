#pragma once
// GlRenderer draws a frame's draw list with OpenGL 3.3 core: the meshes,
// instanced by mesh so a crowd costs a few draw calls, lit by one directional
// light; sprites and 3D text as textured quads over them; then the image
// effects, ping-ponging between two offscreen pictures, the last one writing
// the output; then the user interface in pixels over everything, each label's
// picture kept while its text and look stay, so an unchanged label costs a
// lookup a frame. The far crowd's small meshes are not instanced: they go
// through one stream transformed on the CPU (DynamicBatch), where those the
// last frame hid behind nearer ones are left out (LastFrameOcclusion). Scene
// coordinates are left-handed and stay so: the view is the camera's inverse
// and the projection a left-handed one, so no vertex is mirrored.
//
// It needs a current GL context for its whole life; the backend hands its
// Blit and ShaderSupported to the engine as hooks.

#include "backends/common/DynamicBatch.h"
#include "backends/common/LastFrameOcclusion.h"
#include "backends/common/PrimitiveMeshes.h"

#include "engine/Graphics.h"
#include "engine/internal/DrawList.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace zg {

class Shader;
class Sprite;

namespace gl {

struct Target {
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when a built-in shader does not compile; the reason is in error().
    bool ok() const { return _ok; }
    const std::string& error() const { return _error; }

    // Draws one frame. Offscreen, the output is a picture of its own of this
    // size (for screenshots); else the window.
    void Render(const detail::DrawList& list, int width, int height, bool offscreen);
    // The last output, rows from the top, 4 bytes a pixel (RGBA).
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

    bool ShaderSupported(const Shader& shader);
    void Blit(const RenderTexture& source, RenderTexture& destination, const Material* material);

    // Far meshes go through one CPU-transformed stream (DynamicBatch) unless
    // this is off; the picture is the same either way, to a pixel at an edge.
    void SetBatching(bool on) { _batching = on; }
    // A frame went by undrawn: what the last picture hid may have moved since.
    void Skipped() { _occlusion.Drop(); }

    // Draw calls and mesh instances of the last frame, for benchmarks.
    int drawCalls() const { return _drawCalls; }
    int instances() const { return _instances; }

private:
    struct Mesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
        float radius = 0;           // bounding, for culling
        float detailRadius = 0;     // for the level of detail (MeshData)
        glm::vec3 lo{0.f}, hi{0.f}; // the box round its vertices
    };
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
    };
    struct QuadDraw {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 uvRect;
        GLuint texture;
        int32_t order;
        float depth;
    };
    struct Texture {
        GLuint id = 0;
        int width = 0, height = 0;
        int64_t lastUsed = 0;
    };
    struct EffectUniform {
        GLint location;
        float initial;
    };
    struct EffectProgram {
        GLuint program = 0;
        GLint mainTex = -1, texelSize = -1, color = -1;
        std::map<std::string, EffectUniform> floats;
    };

    bool Init();
    GLuint MakeVao(const Mesh& m, bool instanced);
    // Points the bound vertex array's instance attributes at the instance buffer from instance first on.
    void PointInstances(size_t first);
    // index: the mesh's place in the draw list.
    void AddMesh(const detail::DrawList::Mesh& m, size_t index);
    void AddSprite(const detail::DrawList::SpriteQuad& q);
    void AddText(const detail::DrawList::Label& t);
    void DrawScene(const detail::DrawList& list, const Target& target);
    // Blended, unculled, depth kept: the state textured quads draw in. The quad's index count.
    GLsizei BeginQuads();
    void DrawScreen(const std::vector<detail::DrawList::ScreenItem>& items, const Target& target);
    void DrawQuads(const glm::mat4& viewProj);
    Target& Resolve(const RenderTexture& rt);
    void EnsureTarget(Target& t, int width, int height, bool depth);
    const Texture* SpriteTexture(const Sprite& sprite);
    // wrapWidth 0: lines break at newlines only.
    const Texture* TextTexture(std::string_view text, int fontSize, int wrapWidth);
    // The picture of a screen text: its lines broken to the rectangle's width,
    // each aligned as the text is, white on transparent.
    const Texture* ScreenTextTexture(const detail::DrawList::ScreenItem& item);
    TTF_Font* Font(int size, bool bold = false);
    const EffectProgram* EffectFor(const Shader& shader, const std::set<std::string>& keywords);
    void DropStaleTextures();

    bool _ok = false;
    std::string _error;
    GLuint _meshProgram = 0, _batchProgram = 0, _quadProgram = 0;
    // The sun's uniforms of a program that draws meshes (instanced or batched).
    struct Lighting {
        GLint direction = -1, color = -1, ambient = -1;
    };
    static Lighting LightingOf(GLuint program);
    // For the program in use: this frame's sun and the ambient light.
    void SetLighting(const Lighting& l) const;
    Lighting _meshLighting, _batchLighting;
    GLint _uViewProj = -1;
    GLint _uQuadMvp = -1, _uQuadColor = -1, _uQuadUv = -1, _uQuadTex = -1;
    // By mesh, then level of detail.
    std::array<Mesh, 6 * DetailLevels> _meshes;
    GLuint _instanceBuffer = 0;
    // The detail levels from which meshes go through the dynamic batch.
    static constexpr int BatchedFromLevel = 1;
    DynamicBatch _dynamic;
    // Crowds of at least this many batched meshes keep their depth for the next frame.
    static constexpr size_t OcclusionFromInstances = 512;
    LastFrameOcclusion _occlusion;
    size_t _hidden = 0;            // batched meshes left out this frame as hidden
    std::vector<float> _lastDepth; // by place in the draw list: the view depth it was last seen at, or NaN
    glm::mat4 _viewProj{1.f};
    bool _batching = true;
    GLuint _batchVao = 0, _batchVbo = 0, _batchEbo = 0;
    GLsizeiptr _instanceCapacity = 0;
    GLuint _quadVao = 0, _emptyVao = 0, _white = 0;

    // Per frame: instances by mesh and detail, mirrored or not, opaque or not.
    std::array<std::vector<Instance>, 6 * DetailLevels * 4> _batches;
    std::vector<QuadDraw> _quads;
    std::array<glm::vec4, 6> _frustum;
    glm::mat4 _view{1.f};
    float _pixelsPerUnit = 1.f; // at a view depth of 1 (at any depth when orthographic)
    bool _orthographic = false;
    glm::vec3 _lightDir{0, -1, 0};
    glm::vec3 _lightColor{1, 1, 1};

    Target _output; // framebuffer 0 is the window
    std::array<Target, 2> _pingPong;
    bool _offscreen = false;
    Target _offscreenOutput;
    int _drawCalls = 0, _instances = 0;
    int64_t _frame = 0;

    std::map<const Sprite*, Texture> _sprites;
    // Pictures of texts by size, wrap width and text; looked up without a copy.
    struct TextKeyView {
        int size, wrap;
        std::string_view text;
    };
    struct TextKey {
        int size, wrap;
        std::string text;
    };
    struct TextKeyLess {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            // As views: clang cannot compare a tuple holding a string with one holding a view.
            return std::make_tuple(a.size, a.wrap, std::string_view(a.text)) <
                   std::make_tuple(b.size, b.wrap, std::string_view(b.text));
        }
    };
    std::map<TextKey, Texture, TextKeyLess> _texts;
    // Screen texts by their item's key, with what their picture was made of.
    struct ScreenText {
        std::string text;
        int size = 0, wrap = 0, column = 0;
        bool bold = false;
        Texture texture;
    };
    std::unordered_map<uint64_t, ScreenText> _screenTexts;
    std::map<int, TTF_Font*> _fonts; // by size, twice over: bold at odd keys
    std::string _fontPath;
    bool _fontWarned = false;
    std::map<std::pair<const Shader*, std::string>, std::unique_ptr<EffectProgram>> _effects;
};

} // namespace gl
} // namespace zg
