#include "GlRenderer.h"

#include "backends/common/LineBreaker.h"

#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MonoBehaviour.h"
#include "engine/Shader.h"
#include "engine/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>

namespace zg::gl {
namespace {

const char* MeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vNormal;
// One colour per instance: nothing to interpolate, which a software renderer
// would otherwise set up for every triangle.
flat out vec4 vColor;
void main() {
    mat3 m = mat3(iModel);
    // The inverse transpose of rotation times scale, without an inverse per vertex.
    vec3 s = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
    vNormal = m * (aNormal / s);
    vColor = iColor;
    gl_Position = uViewProj * (iModel * vec4(aPosition, 1.0));
}
)";

// The far crowd, already in clip space (DynamicBatch).
const char* BatchVertex = R"(
layout(location = 0) in vec4 aClip;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
out vec3 vNormal;
flat out vec4 vColor;
void main() {
    vNormal = aNormal;
    vColor = aColor;
    gl_Position = aClip;
}
)";

const char* MeshFragment = R"(
in vec3 vNormal;
flat in vec4 vColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    float d = max(dot(normalize(vNormal), -uLightDir), 0.0);
    fragColor = vec4(vColor.rgb * (uAmbient + uLightColor * d), vColor.a);
}
)";

const char* QuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform vec4 uUvRect;
out vec2 vUv;
void main() {
    vUv = mix(uUvRect.xy, uUvRect.zw, aUv);
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

const char* QuadFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * uColor;
    if (c.a < 0.004) discard;
    fragColor = c;
}
)";

// One triangle over the whole target; uv runs 0..1 over the visible part.
const char* FullScreenVertex = R"(
out vec2 uv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr float Ambient = 0.42f;

GLuint Compile(GLenum type, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const std::string& vertex, const std::string& fragment, std::string& log) {
    const std::string version = "#version 330 core\n";
    GLuint vs = Compile(GL_VERTEX_SHADER, version + vertex, log);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, version + fragment, log);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        log = buf;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

GLuint UploadRgba(SDL_Surface* surface, bool linear) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba) return 0;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return tex;
}

std::string FindFont() {
    if (const char* env = std::getenv("ZGUARD_FONT"); env && *env) return env;
    // Debian's fonts-wqy-microhei: Latin and Chinese in one face.
    for (const char* p :
         {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"})
        if (std::filesystem::exists(p)) return p;
    return "";
}

} // namespace

GLuint GlRenderer::MakeVao(const Mesh& m, bool instanced) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    if (instanced) {
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        for (GLuint c = 0; c < 5; ++c) {
            glEnableVertexAttribArray(3 + c);
            glVertexAttribDivisor(3 + c, 1);
        }
        PointInstances(0);
    }
    glBindVertexArray(0);
    return vao;
}

void GlRenderer::PointInstances(size_t first) {
    const size_t base = first * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(
            3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(glm::vec4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
}

GlRenderer::Lighting GlRenderer::LightingOf(GLuint program) {
    return {glGetUniformLocation(program, "uLightDir"), glGetUniformLocation(program, "uLightColor"),
            glGetUniformLocation(program, "uAmbient")};
}

void GlRenderer::SetLighting(const Lighting& l) const {
    glUniform3fv(l.direction, 1, glm::value_ptr(_lightDir));
    glUniform3fv(l.color, 1, glm::value_ptr(_lightColor));
    glUniform3f(l.ambient, Ambient, Ambient, Ambient * 1.08f);
}

GlRenderer::GlRenderer() {
    _ok = Init();
}

GlRenderer::~GlRenderer() {
    for (Mesh& m : _meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteVertexArrays(1, &_batchVao);
    glDeleteBuffers(1, &_batchVbo);
    glDeleteBuffers(1, &_batchEbo);
    glDeleteVertexArrays(1, &_quadVao);
    glDeleteVertexArrays(1, &_emptyVao);
    glDeleteTextures(1, &_white);
    for (Target* t : {&_pingPong[0], &_pingPong[1], &_offscreenOutput}) {
        glDeleteFramebuffers(1, &t->framebuffer);
        glDeleteTextures(1, &t->color);
        glDeleteRenderbuffers(1, &t->depth);
    }
    for (auto& [k, t] : _sprites)
        glDeleteTextures(1, &t.id);
    for (auto& [k, t] : _texts)
        glDeleteTextures(1, &t.id);
    for (auto& [k, t] : _screenTexts)
        glDeleteTextures(1, &t.texture.id);
    for (auto& [k, e] : _effects)
        if (e) glDeleteProgram(e->program);
    for (auto& [size, font] : _fonts)
        if (font) TTF_CloseFont(font);
    if (TTF_WasInit()) TTF_Quit();
    glDeleteProgram(_meshProgram);
    glDeleteProgram(_batchProgram);
    glDeleteProgram(_quadProgram);
}

bool GlRenderer::Init() {
    std::string log;
    _meshProgram = Link(MeshVertex, MeshFragment, log);
    if (_meshProgram) _batchProgram = Link(BatchVertex, MeshFragment, log);
    if (_batchProgram) _quadProgram = Link(QuadVertex, QuadFragment, log);
    if (!_quadProgram) {
        _error = "the renderer's shaders do not compile: " + log;
        return false;
    }
    _uViewProj = glGetUniformLocation(_meshProgram, "uViewProj");
    _meshLighting = LightingOf(_meshProgram);
    _batchLighting = LightingOf(_batchProgram);
    _uQuadMvp = glGetUniformLocation(_quadProgram, "uMvp");
    _uQuadColor = glGetUniformLocation(_quadProgram, "uColor");
    _uQuadUv = glGetUniformLocation(_quadProgram, "uUvRect");
    _uQuadTex = glGetUniformLocation(_quadProgram, "uTexture");

    glGenBuffers(1, &_instanceBuffer);
    for (int i = 0; i < static_cast<int>(_meshes.size()); ++i) {
        MeshData data = BuildPrimitive(static_cast<PrimitiveMesh>(i / DetailLevels),
                                       static_cast<Detail>(i % DetailLevels));
        Mesh& m = _meshes[static_cast<size_t>(i)];
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        m.radius = data.boundingRadius;
        m.detailRadius = data.detailRadius;
        m.lo = data.boundsMin, m.hi = data.boundsMax;
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.vao = MakeVao(m, true);
        if (i % DetailLevels >= BatchedFromLevel) _dynamic.SetShape(static_cast<size_t>(i), data);
    }
    glGenVertexArrays(1, &_batchVao);
    glGenBuffers(1, &_batchVbo);
    glGenBuffers(1, &_batchEbo);
    glBindVertexArray(_batchVao);
    glBindBuffer(GL_ARRAY_BUFFER, _batchVbo);
    using BatchVertex = DynamicBatch::Vertex;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, clip)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _batchEbo);
    // Sprites and text draw the quad one at a time, without instance data.
    _quadVao = MakeVao(_meshes[static_cast<size_t>(PrimitiveMesh::Quad) * DetailLevels], false);
    glBindVertexArray(0);
    glGenVertexArrays(1, &_emptyVao);
    // Flat-coloured screen quads sample this.
    const uint32_t white = 0xffffffffu;
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    _fontPath = FindFont();
    return true;
}

void GlRenderer::EnsureTarget(Target& t, int width, int height, bool depth) {
    if (t.framebuffer && t.width == width && t.height == height) return;
    if (!t.framebuffer) {
        glGenFramebuffers(1, &t.framebuffer);
        glGenTextures(1, &t.color);
        if (depth) glGenRenderbuffers(1, &t.depth);
    }
    t.width = width;
    t.height = height;
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Nearest: a copy through a shader at the same size is then exact.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (t.depth) {
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
}

Target& GlRenderer::Resolve(const RenderTexture& rt) {
    if (rt.nativeId == 1) return _pingPong[0];
    if (rt.nativeId == 2) return _pingPong[1];
    return _output;
}

void GlRenderer::Render(const detail::DrawList& list, int width, int height, bool offscreen) {
    ++_frame;
    width = std::max(width, 1);
    height = std::max(height, 1);
    _offscreen = offscreen;
    if (offscreen) {
        EnsureTarget(_offscreenOutput, width, height, true);
        _output = _offscreenOutput;
    } else {
        _output = Target{0, 0, 0, width, height};
    }

    const std::vector<MonoBehaviour*>& effects = list.imageEffects;
    if (effects.empty()) {
        DrawScene(list, _output);
    } else {
        EnsureTarget(_pingPong[0], width, height, true);
        EnsureTarget(_pingPong[1], width, height, true);
        DrawScene(list, _pingPong[0]);
        RenderTexture source{width, height, 1};
        for (size_t i = 0; i < effects.size(); ++i) {
            RenderTexture destination{width, height,
                                      i + 1 == effects.size() ? 0 : (source.nativeId == 1 ? 2 : 1)};
            effects[i]->OnRenderImage(source, destination);
            source = destination;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _output.framebuffer);
    DrawScreen(list.screen, _output);
    if (_frame % 300 == 0) DropStaleTextures();
}

void GlRenderer::DrawScene(const detail::DrawList& list, const Target& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    const detail::DrawList::View& camera = list.camera;
    Color bg = camera.present ? camera.background : Color{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, 1.f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    _drawCalls = 0;
    _instances = 0;
    if (!camera.present) return;

    const float aspect = static_cast<float>(target.width) / static_cast<float>(target.height);
    _view = glm::inverse(glm::translate(glm::mat4(1.f), camera.position) * glm::mat4_cast(camera.rotation));
    float nearPlane = std::max(camera.nearClipPlane, 1e-3f);
    float farPlane = std::max(camera.farClipPlane, nearPlane + 1e-3f);
    glm::mat4 proj =
        camera.orthographic
            ? glm::orthoLH_NO(-camera.orthographicSize * aspect, camera.orthographicSize * aspect,
                              -camera.orthographicSize, camera.orthographicSize, nearPlane, farPlane)
            : glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect, nearPlane, farPlane);
    glm::mat4 viewProj = proj * _view;
    _pixelsPerUnit = static_cast<float>(target.height) * 0.5f * proj[1][1];
    _orthographic = camera.orthographic;
    for (int i = 0; i < 3; ++i) {
        glm::vec4 row3{viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]};
        glm::vec4 row{viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]};
        _frustum[static_cast<size_t>(2 * i)] = row3 + row;
        _frustum[static_cast<size_t>(2 * i + 1)] = row3 - row;
    }
    for (glm::vec4& p : _frustum)
        p /= glm::length(glm::vec3(p));

    for (std::vector<Instance>& b : _batches)
        b.clear();
    _quads.clear();
    _viewProj = viewProj;
    _dynamic.Begin(target.width, target.height);
    const LastFrameOcclusion::Camera seenBy{_view, proj, target.width, target.height, camera.orthographic};
    if (_batching) _occlusion.Begin(seenBy);
    _hidden = 0;
    // A renderer's place in the list stays while it is drawn: its depth of the last frame is kept by it.
    _lastDepth.resize(list.meshes.size(), NAN);
    for (size_t i = 0; i < list.meshes.size(); ++i)
        AddMesh(list.meshes[i], i);
    for (const detail::DrawList::SpriteQuad& q : list.sprites)
        AddSprite(q);
    for (const detail::DrawList::Label& t : list.texts)
        AddText(t);
    if (list.light.present) {
        _lightDir = list.light.direction;
        _lightColor = {list.light.color.r, list.light.color.g, list.light.color.b};
    } else {
        // Morning sun from behind the left shoulder, as a new scene's default light.
        _lightDir = Math::Euler({50.f, -30.f, 0.f}) * Math::Forward;
        _lightColor = {1.f, 0.96f, 0.9f};
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glUseProgram(_meshProgram);
    glUniformMatrix4fv(_uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    SetLighting(_meshLighting);
    // Every batch goes up in one piece before the first draw: a software
    // renderer already at work on a draw would first finish it before taking
    // a write to the buffer that draw reads.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    size_t total = 0;
    for (const std::vector<Instance>& batch : _batches)
        total += batch.size();
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(total * sizeof(Instance));
    if (bytes > _instanceCapacity) _instanceCapacity = std::max(bytes, _instanceCapacity * 2);
    // Orphaned, so the driver need not wait for the last frame.
    glBufferData(GL_ARRAY_BUFFER, _instanceCapacity, nullptr, GL_STREAM_DRAW);
    std::array<size_t, std::tuple_size_v<decltype(_batches)>> first{};
    for (size_t b = 0, at = 0; b < _batches.size(); at += _batches[b].size(), ++b) {
        first[b] = at;
        if (!_batches[b].empty())
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(Instance)),
                            static_cast<GLsizeiptr>(_batches[b].size() * sizeof(Instance)),
                            _batches[b].data());
    }
    const size_t farIndices = _dynamic.indexCount();
    if (farIndices) {
        glBindVertexArray(_batchVao);
        glBindBuffer(GL_ARRAY_BUFFER, _batchVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(_dynamic.vertexCount() * sizeof(DynamicBatch::Vertex)),
                     _dynamic.vertices(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(farIndices * sizeof(uint32_t)),
                     _dynamic.indices(), GL_STREAM_DRAW);
        // The instanced draws below point their attributes at the bound buffer.
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    }
    for (int transparent = 0; transparent < 2; ++transparent) {
        if (transparent && farIndices) {
            // The far crowd after the near shapes, which hide much of it.
            glUseProgram(_batchProgram);
            SetLighting(_batchLighting);
            glFrontFace(GL_CCW);
            glBindVertexArray(_batchVao);
            // In pieces, so that a software renderer draws one while the next is set up.
            const size_t piece = std::max<size_t>(farIndices / 4 / 3 * 3, 3 * 4096);
            for (size_t at = 0; at < farIndices; at += piece) {
                const size_t count = std::min(piece, farIndices - at);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(at * sizeof(uint32_t)));
                glFlush();
                ++_drawCalls;
            }
            _instances += static_cast<int>(_dynamic.instances());
            glUseProgram(_meshProgram);
        }
        if (transparent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        // The near, detailed shapes first: the crowd behind them then mostly fails the depth test.
        for (size_t level = 0; level < DetailLevels; ++level)
            for (size_t shape = 0; shape < _meshes.size() / DetailLevels; ++shape)
                for (size_t mirrored = 0; mirrored < 2; ++mirrored) {
                    const size_t mesh = shape * DetailLevels + level;
                    const size_t b = mesh * 4 + mirrored * 2 + static_cast<size_t>(transparent);
                    if (_batches[b].empty()) continue;
                    glFrontFace(mirrored ? GL_CW : GL_CCW);
                    glBindVertexArray(_meshes[mesh].vao);
                    PointInstances(first[b]);
                    glDrawElementsInstanced(GL_TRIANGLES, _meshes[mesh].indexCount, GL_UNSIGNED_INT, nullptr,
                                            static_cast<GLsizei>(_batches[b].size()));
                    // A software renderer starts drawing this batch while the next is set up.
                    glFlush();
                    ++_drawCalls;
                    _instances += static_cast<int>(_batches[b].size());
                }
    }
    glFrontFace(GL_CCW);
    DrawQuads(viewProj);
    // A crowd's depth, for the next frame to leave out what it hides. Reading
    // it waits for this frame's pixels, which the frame's end would wait for anyway.
    if (_batching && _dynamic.instances() + _hidden >= OcclusionFromInstances) {
        std::vector<float>& depth = _occlusion.Capture(seenBy);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
        glReadPixels(0, 0, target.width, target.height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        if (glGetError() != GL_NO_ERROR) _occlusion.Drop();
    } else {
        _occlusion.Drop();
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderer::AddMesh(const detail::DrawList::Mesh& r, size_t index) {
    const glm::mat4& model = r.model;
    size_t mesh = static_cast<size_t>(r.mesh) * DetailLevels;
    float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                            glm::length(glm::vec3(model[2]))});
    float radius = _meshes[mesh].radius * scale;
    glm::vec4 centre{glm::vec3(model[3]), 1.f};
    for (const glm::vec4& plane : _frustum)
        if (glm::dot(plane, centre) < -radius) return;
    const float viewDepth = (_view * centre).z;
    const float before = _lastDepth[index];
    _lastDepth[index] = viewDepth;
    float depth = _orthographic ? 1.f : std::max(viewDepth, 1e-3f);
    // The round parts' radius on screen in pixels, below which fewer sides look the same.
    const float pixels = _meshes[mesh].detailRadius * scale * _pixelsPerUnit / depth;
    mesh += pixels < 6.f ? 3 : pixels < 16.f ? 2 : pixels < 48.f ? 1 : 0;
    const Color c = r.color;
    bool transparent = c.a < 0.999f;
    if (!transparent && _batching && _dynamic.Has(mesh)) {
        const glm::mat4 mvp = _viewProj * model;
        // Going away from the eye faster than the margin, a thing could hide
        // behind its own last picture (a bullet fired ahead): it is not tested.
        const bool steady = viewDepth - before <= 0.5f * LastFrameOcclusion::Margin;
        if (steady && _occlusion.Hidden(mvp, _meshes[mesh].lo, _meshes[mesh].hi)) {
            ++_hidden;
            return;
        }
        _dynamic.Add(mesh, mvp, model, {c.r, c.g, c.b, c.a});
        return;
    }
    bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    _batches[mesh * 4 + static_cast<size_t>(mirrored) * 2 + static_cast<size_t>(transparent)].push_back(
        {model, {c.r, c.g, c.b, c.a}});
}

void GlRenderer::AddSprite(const detail::DrawList::SpriteQuad& r) {
    const glm::mat4& model = r.model;
    const Texture* tex = SpriteTexture(*r.sprite);
    if (!tex) return;
    float ppu = r.sprite->pixelsPerUnit > 0 ? r.sprite->pixelsPerUnit : 100.f;
    glm::mat4 m =
        glm::scale(model, {static_cast<float>(tex->width) / ppu, static_cast<float>(tex->height) / ppu, 1.f});
    // Surfaces are stored top row first: v runs downwards in the texture.
    glm::vec4 uv = r.flipX ? glm::vec4{1, 1, 0, 0} : glm::vec4{0, 1, 1, 0};
    _quads.push_back(
        {m, {r.color.r, r.color.g, r.color.b, r.color.a}, uv, tex->id, r.order, (_view * model[3]).z});
}

void GlRenderer::AddText(const detail::DrawList::Label& t) {
    const glm::mat4& model = t.model;
    const Texture* tex = TextTexture(t.text, t.fontSize, 0);
    if (!tex) return;
    // Ten pixels of the font make one unit at a character size of 1.
    float w = static_cast<float>(tex->width) * t.characterSize / 10.f;
    float h = static_cast<float>(tex->height) * t.characterSize / 10.f;
    int a = static_cast<int>(t.anchor);
    float u = static_cast<float>(a % 3) * 0.5f;       // left, centre, right
    float v = 1.f - static_cast<float>(a / 3) * 0.5f; // upper, middle, lower
    glm::mat4 m = glm::translate(model, {(0.5f - u) * w, (0.5f - v) * h, 0.f});
    m = glm::scale(m, {w, h, 1.f});
    _quads.push_back(
        {m, {t.color.r, t.color.g, t.color.b, t.color.a}, {0, 1, 1, 0}, tex->id, 0, (_view * model[3]).z});
}

GLsizei GlRenderer::BeginQuads() {
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(_quadProgram);
    glUniform1i(_uQuadTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_quadVao);
    return _meshes[static_cast<size_t>(PrimitiveMesh::Quad) * DetailLevels].indexCount;
}

void GlRenderer::DrawQuads(const glm::mat4& viewProj) {
    if (_quads.empty()) return;
    // Lower sorting orders first; within one order, far to near.
    std::stable_sort(_quads.begin(), _quads.end(), [](const QuadDraw& a, const QuadDraw& b) {
        return a.order != b.order ? a.order < b.order : a.depth > b.depth;
    });
    const GLsizei count = BeginQuads();
    for (const QuadDraw& q : _quads) {
        glm::mat4 mvp = viewProj * q.model;
        glUniformMatrix4fv(_uQuadMvp, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniform4fv(_uQuadColor, 1, glm::value_ptr(q.color));
        glUniform4fv(_uQuadUv, 1, glm::value_ptr(q.uvRect));
        glBindTexture(GL_TEXTURE_2D, q.texture);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        ++_drawCalls;
    }
}

const GlRenderer::Texture* GlRenderer::SpriteTexture(const Sprite& sprite) {
    auto it = _sprites.find(&sprite);
    if (it != _sprites.end()) return it->second.id ? &it->second : nullptr;
    Texture& t = _sprites[&sprite];
    SDL_Surface* s = IMG_Load(sprite.path().c_str());
    if (!s) {
        Debug::LogError("cannot read sprite {0}: {1}", sprite.path(), IMG_GetError());
        return nullptr;
    }
    t.id = UploadRgba(s, true);
    t.width = s->w;
    t.height = s->h;
    SDL_FreeSurface(s);
    return t.id ? &t : nullptr;
}

TTF_Font* GlRenderer::Font(int size, bool bold) {
    const int key = size * 2 + (bold ? 1 : 0);
    auto it = _fonts.find(key);
    if (it != _fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (!_fontWarned) Debug::LogWarning("text is not drawn: {0}", TTF_GetError());
    } else if (_fontPath.empty()) {
        if (!_fontWarned)
            Debug::LogWarning("text is not drawn: no CJK font found (install fonts-wqy-microhei)");
    } else {
        font = TTF_OpenFont(_fontPath.c_str(), size);
        if (!font && !_fontWarned)
            Debug::LogWarning("text is not drawn: {0}: {1}", _fontPath, TTF_GetError());
        // The face has no bold of its own: FreeType thickens the outlines.
        if (font && bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    if (!font) _fontWarned = true;
    _fonts[key] = font;
    return font;
}

const GlRenderer::Texture* GlRenderer::TextTexture(std::string_view text, int fontSize, int wrapWidth) {
    const int size = std::clamp(fontSize > 0 ? fontSize : 13, 6, 256);
    const TextKeyView view{size, wrapWidth, text};
    auto it = _texts.find(view);
    if (it != _texts.end()) {
        it->second.lastUsed = _frame;
        return it->second.id ? &it->second : nullptr;
    }
    Texture& t = _texts[TextKey{size, wrapWidth, std::string(text)}];
    t.lastUsed = _frame;
    TTF_Font* font = Font(size);
    if (!font) return nullptr;
    const std::string copy(text);
    // Wrapped at newlines, and at the width when one is given.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, copy.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(wrapWidth, 0)));
    if (!s) return nullptr;
    t.id = UploadRgba(s, true);
    t.width = s->w;
    t.height = s->h;
    SDL_FreeSurface(s);
    return t.id ? &t : nullptr;
}

namespace {

// Lines of white text on transparent, one under the other, each placed in the
// block's width by column (0 left, 1 centre, 2 right).
SDL_Surface* RenderLines(TTF_Font* font, const std::vector<std::string>& lines, int column) {
    const int lineHeight = std::max(TTF_FontLineSkip(font), TTF_FontHeight(font));
    std::vector<SDL_Surface*> rendered;
    int width = 0;
    for (const std::string& line : lines) {
        SDL_Surface* s = line.empty()
                             ? nullptr
                             : TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        if (s) width = std::max(width, s->w);
        rendered.push_back(s);
    }
    SDL_Surface* block =
        width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, lineHeight * static_cast<int>(lines.size()), 32,
                                                   SDL_PIXELFORMAT_ARGB8888)
                  : nullptr;
    for (size_t i = 0; i < rendered.size(); ++i) {
        SDL_Surface* s = rendered[i];
        if (!s) continue;
        if (block) {
            // Copied, not blended: the block is transparent and lines do not overlap.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_Rect at{column == 0   ? 0
                        : column == 1 ? (width - s->w) / 2
                                      : width - s->w,
                        lineHeight * static_cast<int>(i), s->w, s->h};
            SDL_BlitSurface(s, nullptr, block, &at);
        }
        SDL_FreeSurface(s);
    }
    return block;
}

} // namespace

const GlRenderer::Texture* GlRenderer::ScreenTextTexture(const detail::DrawList::ScreenItem& item) {
    const int size = std::clamp(item.fontSize > 0 ? item.fontSize : 13, 6, 256);
    const int wrap = item.wrap ? static_cast<int>(std::floor(std::max(item.rect.width, 1.f))) : 0;
    const int column = static_cast<int>(item.alignment) % 3;
    // A text without a key of its own is known by what it says.
    const uint64_t key = item.textKey ? item.textKey : std::hash<std::string_view>{}(item.text) | 1ull << 63;
    ScreenText& entry = _screenTexts[key];
    if (entry.texture.lastUsed && entry.size == size && entry.wrap == wrap && entry.column == column &&
        entry.bold == item.bold && entry.text == item.text) {
        entry.texture.lastUsed = _frame;
        return entry.texture.id ? &entry.texture : nullptr;
    }
    if (entry.texture.id) glDeleteTextures(1, &entry.texture.id);
    entry = ScreenText{std::string(item.text), size, wrap, column, item.bold, Texture{}};
    entry.texture.lastUsed = _frame;
    TTF_Font* font = Font(size, item.bold);
    if (!font) return nullptr;
    const LineBreaker::Measure measure = [font](std::string_view run) {
        const std::string copy(run);
        int w = 0, h = 0;
        return TTF_SizeUTF8(font, copy.c_str(), &w, &h) == 0 ? w : 0;
    };
    SDL_Surface* s = RenderLines(font, LineBreaker::Break(item.text, wrap, measure), column);
    if (!s) return nullptr;
    entry.texture.id = UploadRgba(s, true);
    entry.texture.width = s->w;
    entry.texture.height = s->h;
    SDL_FreeSurface(s);
    return entry.texture.id ? &entry.texture : nullptr;
}

void GlRenderer::DrawScreen(const std::vector<detail::DrawList::ScreenItem>& items, const Target& target) {
    if (items.empty()) return;
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_DEPTH_TEST);
    const GLsizei count = BeginQuads();
    // Pixels with the origin at the bottom left; the quad mesh spans -0.5..0.5.
    const glm::mat4 pixels =
        glm::ortho(0.f, static_cast<float>(target.width), 0.f, static_cast<float>(target.height));
    bool scissor = false;
    for (const detail::DrawList::ScreenItem& item : items) {
        const bool clip = item.clip.width >= 0;
        if (clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(item.clip.x)),
                      static_cast<GLint>(std::floor(item.clip.y)),
                      static_cast<GLsizei>(std::ceil(item.clip.width)),
                      static_cast<GLsizei>(std::ceil(item.clip.height)));
            scissor = true;
        } else if (scissor) {
            glDisable(GL_SCISSOR_TEST);
            scissor = false;
        }
        Rect r = item.rect;
        GLuint texture = _white;
        glm::vec4 uv{0, 1, 1, 0};
        if (item.kind == detail::DrawList::ScreenItem::Kind::Text) {
            const Texture* tex = ScreenTextTexture(item);
            if (!tex) continue;
            const int a = static_cast<int>(item.alignment);
            const float u = static_cast<float>(a % 3) * 0.5f;       // left, centre, right
            const float v = 1.f - static_cast<float>(a / 3) * 0.5f; // upper, middle, lower
            const float w = static_cast<float>(tex->width), h = static_cast<float>(tex->height);
            // Whole pixels keep the glyphs sharp; a text that fits stays inside its rectangle.
            float x = std::round(item.rect.x + (item.rect.width - w) * u);
            const float left = std::ceil(item.rect.x), right = std::floor(item.rect.x + item.rect.width) - w;
            if (left <= right) x = std::clamp(x, left, right);
            r = Rect{x, std::round(item.rect.y + (item.rect.height - h) * v), w, h};
            texture = tex->id;
        } else {
            if (item.sprite) {
                const Texture* tex = SpriteTexture(*item.sprite);
                if (!tex) continue;
                texture = tex->id;
            }
            // The item's part of the sprite, origin bottom left; textures hold the top row first.
            uv = glm::vec4{item.uv.x, 1.f - item.uv.y, item.uv.x + item.uv.width,
                           1.f - (item.uv.y + item.uv.height)};
        }
        glm::mat4 model = glm::translate(glm::mat4(1.f), {r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.f});
        model = glm::scale(model, {r.width, r.height, 1.f});
        const glm::mat4 mvp = pixels * model;
        glUniformMatrix4fv(_uQuadMvp, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniform4f(_uQuadColor, item.color.r, item.color.g, item.color.b, item.color.a);
        glUniform4fv(_uQuadUv, 1, glm::value_ptr(uv));
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        ++_drawCalls;
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void GlRenderer::DropStaleTextures() {
    // Counters and labels change text often; forget the pictures nobody drew lately.
    for (auto it = _texts.begin(); it != _texts.end();) {
        if (_frame - it->second.lastUsed > 300) {
            glDeleteTextures(1, &it->second.id);
            it = _texts.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _screenTexts.begin(); it != _screenTexts.end();) {
        if (_frame - it->second.texture.lastUsed > 300) {
            glDeleteTextures(1, &it->second.texture.id);
            it = _screenTexts.erase(it);
        } else {
            ++it;
        }
    }
}

const GlRenderer::EffectProgram* GlRenderer::EffectFor(const Shader& shader,
                                                       const std::set<std::string>& keywords) {
    std::string defines;
    for (const std::string& k : keywords)
        defines += "#define " + k + "\n";
    std::pair<const Shader*, std::string> key{&shader, defines};
    auto it = _effects.find(key);
    if (it != _effects.end()) return it->second.get();
    std::unique_ptr<EffectProgram>& slot = _effects[key];
    std::string fragment, vertex = FullScreenVertex;
    if (!ReadFile(shader.path(), fragment)) {
        Debug::LogError("cannot read shader {0}", shader.path());
        return nullptr;
    }
    std::filesystem::path vertexPath = std::filesystem::path(shader.path()).replace_extension(".vert");
    if (std::filesystem::exists(vertexPath)) ReadFile(vertexPath.string(), vertex);
    std::string log;
    GLuint program = Link(defines + vertex, defines + fragment, log);
    if (!program) {
        Debug::LogError("shader {0} does not compile: {1}", shader.path(), log);
        return nullptr;
    }
    auto e = std::make_unique<EffectProgram>();
    e->program = program;
    e->mainTex = glGetUniformLocation(program, "_MainTex");
    e->texelSize = glGetUniformLocation(program, "_MainTex_TexelSize");
    e->color = glGetUniformLocation(program, "_Color");
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[128] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        if (type != GL_FLOAT) continue;
        GLint location = glGetUniformLocation(program, name);
        float initial = 0.f;
        // What the shader file initialises, for properties the material never set.
        glGetUniformfv(program, location, &initial);
        e->floats[name] = EffectUniform{location, initial};
    }
    slot = std::move(e);
    return slot.get();
}

bool GlRenderer::ShaderSupported(const Shader& shader) {
    return EffectFor(shader, {}) != nullptr;
}

void GlRenderer::Blit(const RenderTexture& source, RenderTexture& destination, const Material* material) {
    Target& src = Resolve(source);
    Target& dst = Resolve(destination);
    if (&src == &dst) return;
    const EffectProgram* e =
        material && material->shader() ? EffectFor(*material->shader(), material->keywords()) : nullptr;
    if (!e || !src.color) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, src.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst.framebuffer);
        glBlitFramebuffer(0, 0, src.width, src.height, 0, 0, dst.width, dst.height, GL_COLOR_BUFFER_BIT,
                          src.width == dst.width && src.height == dst.height ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, dst.framebuffer);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, dst.framebuffer);
    glViewport(0, 0, dst.width, dst.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(e->program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src.color);
    if (e->mainTex >= 0) glUniform1i(e->mainTex, 0);
    if (e->texelSize >= 0)
        glUniform4f(e->texelSize, 1.f / static_cast<float>(src.width), 1.f / static_cast<float>(src.height),
                    static_cast<float>(src.width), static_cast<float>(src.height));
    if (e->color >= 0)
        glUniform4f(e->color, material->color.r, material->color.g, material->color.b, material->color.a);
    for (const auto& [name, u] : e->floats)
        glUniform1f(u.location, material->HasFloat(name) ? material->GetFloat(name) : u.initial);
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = _output.width;
    height = _output.height;
    if (width <= 0 || height <= 0) return false;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _output.framebuffer);
    if (_output.framebuffer == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    rgba.resize(rows.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride,
                    rgba.data() + static_cast<size_t>(y) * stride);
    return glGetError() == GL_NO_ERROR;
}

} // namespace zg::gl
