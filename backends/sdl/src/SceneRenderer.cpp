/*
 * Draws one frame's list of meshes, sprites and labels into a target. Look sets up the camera and
 * empties the frame's queues, the Add methods cull the entries and sort them into those queues,
 * and DrawMeshes and then DrawQuads submit them. KeepDepth may finally read the depth back, for
 * the next frame's test of what is hidden. Init must succeed before the first Draw. The depth
 * copy, the view depths, the count of batchable meshes and the batching mode carry over from frame
 * to frame.
 */
#include "SceneRenderer.h"

#include "BuiltinShaders.h"
#include "QuadProgram.h"
#include "SpriteTextures.h"
#include "TextTextures.h"

#include "engine/Sprite.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>

namespace zg::gl {
namespace {

constexpr float Ambient = 0.42f;

} // namespace

// Keeps references only, so all three objects must outlive the renderer.
SceneRenderer::SceneRenderer(const QuadProgram& quads, SpriteTextures& sprites, TextTextures& texts)
    : _quadProgram(quads), _sprites(sprites), _texts(texts) {}

SceneRenderer::~SceneRenderer() {
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteVertexArrays(1, &_batchVao);
    glDeleteBuffers(1, &_batchVbo);
    glDeleteBuffers(1, &_batchEbo);
}

// Locations differ from program to program, so each linked program gets its own set.
SceneRenderer::Lighting SceneRenderer::LightingOf(const GlProgram& program) {
    return {program.Uniform("uLightDir"), program.Uniform("uLightColor"), program.Uniform("uAmbient")};
}

// Writes to the program in use, which must be the one l was taken from. The blue part of the
// ambient light is slightly stronger, 0.42 * 1.08 = 0.4536.
void SceneRenderer::SetLighting(const Lighting& l) const {
    glUniform3fv(l.direction, 1, glm::value_ptr(_lightDir));
    glUniform3fv(l.color, 1, glm::value_ptr(_lightColor));
    glUniform3f(l.ambient, Ambient, Ambient, Ambient * 1.08f);
}

// Moves the bound vertex array's instance attributes to start at the given instance, since
// glDrawElementsInstanced has no argument for a first one. Locations 3 to 6 take the matrix
// columns and 7 the colour. The instance buffer must be bound to GL_ARRAY_BUFFER, as the pointers
// are recorded against it.
void SceneRenderer::PointInstances(size_t first) {
    const size_t base = first * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(
            3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(glm::vec4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
}

bool SceneRenderer::Init(std::string& log) {
    if (!_meshProgram.Link(BuiltinShaders::MeshVertex, BuiltinShaders::MeshFragment, log) ||
        !_facetedProgram.Link(BuiltinShaders::FacetedVertex, BuiltinShaders::FacetedFragment, log) ||
        !_batchProgram.Link(BuiltinShaders::BatchVertex, BuiltinShaders::MeshFragment, log))
        return false;
    _uViewProj = _meshProgram.Uniform("uViewProj");
    _meshLighting = LightingOf(_meshProgram);
    _uFacetedViewProj = _facetedProgram.Uniform("uViewProj");
    _facetedLighting = LightingOf(_facetedProgram);
    // The batch program needs no view-projection uniform: its vertices arrive already in clip
    // space.
    _batchLighting = LightingOf(_batchProgram);

    glGenBuffers(1, &_instanceBuffer);
    // The index holds both the shape and its level: shape * DetailLevels + level. AddMesh and
    // DrawMeshes use the same formula.
    for (int i = 0; i < static_cast<int>(_shapes.size()); ++i) {
        MeshData data = BuildPrimitive(static_cast<PrimitiveMesh>(i / DetailLevels),
                                       static_cast<Detail>(i % DetailLevels));
        Shape& s = _shapes[static_cast<size_t>(i)];
        s.radius = data.boundingRadius;
        s.detailRadius = data.detailRadius;
        s.lo = data.boundsMin, s.hi = data.boundsMax;
        const PrimitiveMesh shape = static_cast<PrimitiveMesh>(i / DetailLevels);
        s.faceted =
            shape == PrimitiveMesh::Cube || shape == PrimitiveMesh::Plane || shape == PrimitiveMesh::Quad;
        s.mesh.Upload(data);
        // Each instance's model matrix (four columns) and colour, from the instance buffer.
        glBindVertexArray(s.mesh.vao());
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        for (GLuint c = 0; c < 5; ++c) {
            glEnableVertexAttribArray(3 + c);
            // A divisor of 1 moves these attributes on once an instance instead of once a vertex.
            glVertexAttribDivisor(3 + c, 1);
        }
        PointInstances(0);
        glBindVertexArray(0);
        // Only the coarser levels are handed to _dynamic; AddMesh asks it with Has whether a level
        // can join the far crowd.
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
    // Four normalised bytes hold the colour, 255 reading as 1.0 in the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _batchEbo);
    glBindVertexArray(0);
    return true;
}

// Look must run before the Add methods, which use its matrices and planes, and KeepDepth after all
// drawing. Without a camera the target is still cleared, to black, and nothing is drawn.
void SceneRenderer::Draw(const detail::DrawList& list, const RenderTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    const detail::DrawList::View& camera = list.camera;
    Color bg = camera.present ? camera.background : Color{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, 1.f);
    // glClear obeys the depth mask, so writes must be on or the old depth would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    _drawCalls = 0;
    _instances = 0;
    if (!camera.present) return;

    Look(camera, target);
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
    DrawMeshes();
    // The next frame's Look chooses its mode from this count, as its own meshes are not yet
    // counted by then.
    _lastBatchable = _batchable;
    DrawQuads();
    KeepDepth(target);
    // DrawQuads leaves depth writes off and may leave blending on. DrawMeshes draws its solid
    // shapes without setting either, so both are put back here.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Builds the matrices and frustum planes, empties the queues and decides whether this frame
// batches its far meshes.
void SceneRenderer::Look(const detail::DrawList::View& camera, const RenderTarget& target) {
    const float aspect = static_cast<float>(target.width) / static_cast<float>(target.height);
    _view = glm::inverse(glm::translate(glm::mat4(1.f), camera.position) * glm::mat4_cast(camera.rotation));
    // Keeps the near plane in front of the eye and the far plane beyond it: near and far both 0
    // become 0.001 and 0.002.
    float nearPlane = std::max(camera.nearClipPlane, 1e-3f);
    float farPlane = std::max(camera.farClipPlane, nearPlane + 1e-3f);
    glm::mat4 proj =
        camera.orthographic
            ? glm::orthoLH_NO(-camera.orthographicSize * aspect, camera.orthographicSize * aspect,
                              -camera.orthographicSize, camera.orthographicSize, nearPlane, farPlane)
            : glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect, nearPlane, farPlane);
    _viewProj = proj * _view;
    // Pixels covered by a length of 1 at depth 1. A target 1080 high with a 90 degree view gives
    // 540, so 54 at depth 10; an orthographic size of 5 gives 108 at any depth.
    _pixelsPerUnit = static_cast<float>(target.height) * 0.5f * proj[1][1];
    _orthographic = camera.orthographic;
    // A visible point has x, y and z between -w and w, so w + x and w - x are both at least 0, and
    // likewise for y and z. Each such sum of matrix rows is a plane whose normal points inwards.
    // glm indexes the column first, hence [column][row].
    for (int i = 0; i < 3; ++i) {
        glm::vec4 row3{_viewProj[0][3], _viewProj[1][3], _viewProj[2][3], _viewProj[3][3]};
        glm::vec4 row{_viewProj[0][i], _viewProj[1][i], _viewProj[2][i], _viewProj[3][i]};
        _frustum[static_cast<size_t>(2 * i)] = row3 + row;
        _frustum[static_cast<size_t>(2 * i + 1)] = row3 - row;
    }
    // With normals of length 1, a dot product with a plane is a distance in world units, which
    // AddMesh can compare with a radius.
    for (glm::vec4& p : _frustum)
        p /= glm::length(glm::vec3(p));

    for (std::vector<Instance>& b : _batches)
        b.clear();
    _quads.clear();
    _dynamic.Begin(target.width, target.height);
    // Kept for KeepDepth too, so that the depth is stored with the camera it was drawn from.
    _seenBy = LastFrameOcclusion::Camera{_view, proj, target.width, target.height, camera.orthographic};
    // The _batchNow on the right is still the last frame's: a renderer not yet batching is
    // measured against BatchFromMeshes, one already batching against UnbatchBelowMeshes.
    _batchNow = _batching && _lastBatchable >= (_batchNow ? UnbatchBelowMeshes : BatchFromMeshes);
    if (_batchNow) _occlusion.Begin(_seenBy);
    _hidden = 0;
    _batchable = 0;
}

// Drops a mesh outside the frustum, picks its level of detail, then sends it to the far crowd or
// to an instanced batch. The index is its place in the list and finds its view depth from the last
// frame.
void SceneRenderer::AddMesh(const detail::DrawList::Mesh& r, size_t index) {
    const glm::mat4& model = r.model;
    size_t mesh = static_cast<size_t>(r.mesh) * DetailLevels;
    // The longest axis scales the bounding sphere: a mesh stretched by 1, 3 and 2 is given three
    // times its radius.
    float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                            glm::length(glm::vec3(model[2]))});
    float radius = _shapes[mesh].radius * scale;
    glm::vec4 centre{glm::vec3(model[3]), 1.f};
    for (const glm::vec4& plane : _frustum)
        if (glm::dot(plane, centre) < -radius) return;
    const float viewDepth = (_view * centre).z;
    // NAN for a mesh not drawn before. Comparisons with it are false, so such a mesh is not steady
    // and skips the hidden test.
    const float before = _lastDepth[index];
    _lastDepth[index] = viewDepth;
    // Orthographic size does not shrink with distance, so depth is 1 there. The lower limit keeps
    // the division positive for a centre at or behind the eye and leads to the finest level.
    float depth = _orthographic ? 1.f : std::max(viewDepth, 1e-3f);
    // The round parts' radius on screen in pixels, below which fewer sides look the same.
    const float pixels = _shapes[mesh].detailRadius * scale * _pixelsPerUnit / depth;
    // Level 0 is the finest. A detail radius of 0.5 at 540 pixels a unit and depth 10 comes to 27
    // pixels, which picks level 1.
    mesh += pixels < 6.f ? 3 : pixels < 16.f ? 2 : pixels < 48.f ? 1 : 0;
    const Color c = r.color;
    bool transparent = c.a < 0.999f;
    // Transparent meshes stay out, because the crowd is drawn with blending off.
    const bool batchable = !transparent && _dynamic.Has(mesh);
    // Counted whether or not batching is on, and before the hidden test, so the mode does not
    // depend on its own effect.
    _batchable += batchable;
    if (batchable && _batchNow) {
        const glm::mat4 mvp = _viewProj * model;
        // Going away from the eye faster than the margin, a thing could hide
        // behind its own last picture (a bullet fired ahead): it is not tested.
        const bool steady = viewDepth - before <= 0.5f * LastFrameOcclusion::Margin;
        if (steady && _occlusion.Hidden(mvp, _shapes[mesh].lo, _shapes[mesh].hi)) {
            ++_hidden;
            return;
        }
        _dynamic.Add(mesh, mvp, model, {c.r, c.g, c.b, c.a});
        return;
    }
    // A negative determinant turns the triangles' winding round; DrawMeshes swaps the front face
    // for these so that culling keeps the right side.
    bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    // Four batches for each mesh and level: mesh 5, mirrored and solid, goes to 5 * 4 + 2 = 22.
    _batches[mesh * 4 + static_cast<size_t>(mirrored) * 2 + static_cast<size_t>(transparent)].push_back(
        {model, {c.r, c.g, c.b, c.a}});
}

void SceneRenderer::AddSprite(const detail::DrawList::SpriteQuad& r) {
    const glm::mat4& model = r.model;
    const Texture* tex = _sprites.Get(*r.sprite);
    if (!tex) return;
    // A size of 0 or less falls back to 100 pixels a unit, so a texture of 200 by 50 covers 2 by
    // 0.5 units.
    float ppu = r.sprite->pixelsPerUnit > 0 ? r.sprite->pixelsPerUnit : 100.f;
    glm::mat4 m =
        glm::scale(model, {static_cast<float>(tex->width) / ppu, static_cast<float>(tex->height) / ppu, 1.f});
    // v runs downwards in the texture.
    glm::vec4 uv = r.flipX ? glm::vec4{1, 1, 0, 0} : glm::vec4{0, 1, 1, 0};
    // Only the pointer is kept, so the texture must stay alive until DrawQuads. The depth is that
    // of the model's origin and serves for sorting.
    _quads.push_back(
        {m, {r.color.r, r.color.g, r.color.b, r.color.a}, uv, tex, r.order, (_view * model[3]).z});
}

void SceneRenderer::AddText(const detail::DrawList::Label& t) {
    const glm::mat4& model = t.model;
    const Texture* tex = _texts.Label(t.text, t.fontSize);
    if (!tex) return;
    // Ten pixels of the font make one unit at a character size of 1.
    float w = static_cast<float>(tex->width) * t.characterSize / 10.f;
    float h = static_cast<float>(tex->height) * t.characterSize / 10.f;
    // Anchors are numbered row by row from the upper left, so the remainder by 3 is the column and
    // the quotient the row.
    int a = static_cast<int>(t.anchor);
    float u = static_cast<float>(a % 3) * 0.5f;       // left, centre, right
    float v = 1.f - static_cast<float>(a / 3) * 0.5f; // upper, middle, lower
    // Moves the centred quad so that the anchor lands on the model's origin: anchor 0 has u = 0
    // and v = 1 and shifts it by half its width right and half its height down. The shift comes
    // before the scale, or it would be scaled again.
    glm::mat4 m = glm::translate(model, {(0.5f - u) * w, (0.5f - v) * h, 0.f});
    m = glm::scale(m, {w, h, 1.f});
    _quads.push_back(
        {m, {t.color.r, t.color.g, t.color.b, t.color.a}, {0, 1, 1, 0}, tex, 0, (_view * model[3]).z});
}

// Draws solid instanced batches, then the far crowd, then transparent batches, which must blend
// over everything solid.
void SceneRenderer::DrawMeshes() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glUseProgram(_facetedProgram.id());
    glUniformMatrix4fv(_uFacetedViewProj, 1, GL_FALSE, glm::value_ptr(_viewProj));
    SetLighting(_facetedLighting);
    glUseProgram(_meshProgram.id());
    glUniformMatrix4fv(_uViewProj, 1, GL_FALSE, glm::value_ptr(_viewProj));
    SetLighting(_meshLighting);
    GLuint bound = _meshProgram.id();
    // Every batch goes up in one piece before the first draw: a software
    // renderer already at work on a draw would first finish it before taking
    // a write to the buffer that draw reads.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    size_t total = 0;
    for (const std::vector<Instance>& batch : _batches)
        total += batch.size();
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(total * sizeof(Instance));
    // Capacity only grows, and at least doubles, so a slowly rising count does not change the
    // buffer's size every frame.
    if (bytes > _instanceCapacity) _instanceCapacity = std::max(bytes, _instanceCapacity * 2);
    // Orphaned, so the driver need not wait for the last frame.
    glBufferData(GL_ARRAY_BUFFER, _instanceCapacity, nullptr, GL_STREAM_DRAW);
    std::array<size_t, std::tuple_size_v<decltype(_batches)>> first{};
    // A running sum gives each batch its first instance: sizes 3, 0 and 2 start at 0, 3 and 3.
    for (size_t b = 0, at = 0; b < _batches.size(); at += _batches[b].size(), ++b) {
        first[b] = at;
        if (!_batches[b].empty())
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(Instance)),
                            static_cast<GLsizeiptr>(_batches[b].size() * sizeof(Instance)),
                            _batches[b].data());
    }
    const size_t farIndices = _dynamic.indexCount();
    if (farIndices) {
        // The index upload below goes to the bound vertex array's own buffer, so _batchVao must be
        // bound first.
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
        // Runs at the start of the second pass but before blending goes on, so the crowd is still
        // drawn solid and writes depth.
        if (transparent && farIndices) {
            // The far crowd after the near shapes, which hide much of it.
            glUseProgram(_batchProgram.id());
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
            bound = _batchProgram.id();
        }
        if (transparent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Transparent shapes are still tested against the solid ones but do not hide each
            // other.
            glDepthMask(GL_FALSE);
        }
        // The near, detailed shapes first: the crowd behind them then mostly fails the depth test.
        for (size_t level = 0; level < DetailLevels; ++level)
            for (size_t shape = 0; shape < _shapes.size() / DetailLevels; ++shape)
                for (size_t mirrored = 0; mirrored < 2; ++mirrored) {
                    const size_t mesh = shape * DetailLevels + level;
                    const size_t b = mesh * 4 + mirrored * 2 + static_cast<size_t>(transparent);
                    if (_batches[b].empty()) continue;
                    const GLuint program = _shapes[mesh].faceted ? _facetedProgram.id() : _meshProgram.id();
                    if (program != bound) glUseProgram(bound = program);
                    glFrontFace(mirrored ? GL_CW : GL_CCW);
                    glBindVertexArray(_shapes[mesh].mesh.vao());
                    PointInstances(first[b]);
                    glDrawElementsInstanced(GL_TRIANGLES, _shapes[mesh].mesh.indexCount(), GL_UNSIGNED_INT,
                                            nullptr, static_cast<GLsizei>(_batches[b].size()));
                    // A software renderer starts drawing this batch while the next is set up.
                    glFlush();
                    ++_drawCalls;
                    _instances += static_cast<int>(_batches[b].size());
                }
    }
    glFrontFace(GL_CCW);
}

// The stable sort keeps equal quads in the order they were added, sprites before labels. The depth
// test is still on from DrawMeshes, so solid meshes cover quads behind them.
void SceneRenderer::DrawQuads() {
    if (_quads.empty()) return;
    // Lower sorting orders first; within one order, far to near.
    std::stable_sort(_quads.begin(), _quads.end(), [](const QuadDraw& a, const QuadDraw& b) {
        return a.order != b.order ? a.order < b.order : a.depth > b.depth;
    });
    _quadProgram.Begin();
    for (const QuadDraw& q : _quads) {
        _quadProgram.Draw(_viewProj * q.model, q.color, q.uvRect, q.texture);
        ++_drawCalls;
    }
}

// Sprites, labels and transparent meshes write no depth, so what is read back belongs to solid
// meshes alone. Hidden meshes count towards the threshold, or hiding many would itself end the
// test. When no copy is taken the old one is dropped, as it would show an earlier frame.
void SceneRenderer::KeepDepth(const RenderTarget& target) {
    // Reading the depth waits for this frame's pixels, which the frame's end
    // would wait for anyway. ES cannot read depth back: the test stands down.
    if (CanReadDepth && _batchNow && _dynamic.instances() + _hidden >= OcclusionFromInstances) {
        // The vector must have room for width * height floats, since glReadPixels writes that
        // many.
        std::vector<float>& depth = _occlusion.Capture(_seenBy);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
        glReadPixels(0, 0, target.width, target.height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        if (glGetError() != GL_NO_ERROR) _occlusion.Drop();
    } else {
        _occlusion.Drop();
    }
}

} // namespace zg::gl
