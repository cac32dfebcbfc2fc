#include "backends/common/DynamicBatch.h"

#include <algorithm>
#include <cmath>

namespace zg::gl {
namespace {

uint32_t PackColor(const glm::vec4& c) {
    const auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

// True when [lo, hi] holds a pixel centre (i + 0.5, 0 <= i <= last). A
// rasteriser snaps vertices to a sixteenth of a pixel or finer, so the span
// is widened by that much: a triangle left out here covers no sample there.
// The last centre at or below hi holds when it is at or above lo: one floor,
// from a conversion, the picture's size keeping it in range.
bool HoldsCentre(float lo, float hi, float last) {
    constexpr float Snap = 1.f / 16.f;
    const float top = std::min(hi + Snap - 0.5f, last);
    return top >= 0.f && static_cast<float>(static_cast<int>(top)) >= lo - Snap - 0.5f;
}

} // namespace

void DynamicBatch::SetShape(size_t shape, const MeshData& data) {
    if (_shapes.size() <= shape) _shapes.resize(shape + 1);
    Shape& s = _shapes[shape];
    s = Shape{};
    // Flat sides repeat a corner once per side: each place is projected once.
    for (const gl::Vertex& v : data.vertices) {
        const glm::vec3 p = v.position;
        const auto same = std::find(s.positions.begin(), s.positions.end(), p);
        s.place.push_back(static_cast<uint32_t>(same - s.positions.begin()));
        if (same == s.positions.end()) s.positions.push_back(p);
        s.normals.push_back(v.normal);
    }
    s.indices = data.indices;
}

void DynamicBatch::Begin(int width, int height) {
    _width = static_cast<float>(std::max(width, 1));
    _height = static_cast<float>(std::max(height, 1));
    _vertexCount = _indexCount = 0;
    _instances = 0;
}

void DynamicBatch::Add(size_t shape, const glm::mat4& mvp, const glm::mat4& model, const glm::vec4& color) {
    const Shape& s = _shapes[shape];
    ++_instances;
    const size_t places = s.positions.size(), n = s.normals.size();
    if (_clip.size() < places) {
        _clip.resize(places);
        _screen.resize(places);
    }
    if (_slot.size() < n) _slot.resize(n);
    // Each place once: clip space, then pixels (valid where the eye is in front of it).
    const float halfW = 0.5f * _width, halfH = 0.5f * _height;
    for (size_t i = 0; i < places; ++i) {
        const glm::vec3& p = s.positions[i];
        const glm::vec4 c = mvp[0] * p.x + mvp[1] * p.y + mvp[2] * p.z + mvp[3];
        _clip[i] = c;
        const float inv = c.w > 1e-6f ? 1.f / c.w : 0.f;
        _screen[i] = {(c.x * inv + 1.f) * halfW, (c.y * inv + 1.f) * halfH, inv};
    }
    // The shader's normal: the inverse transpose of rotation times scale, done without an inverse.
    const glm::mat3 m(model);
    const glm::vec3 scale = glm::max(
        glm::vec3(glm::dot(m[0], m[0]), glm::dot(m[1], m[1]), glm::dot(m[2], m[2])), glm::vec3(1e-12f));
    const glm::mat3 normalMatrix(m[0] / scale.x, m[1] / scale.y, m[2] / scale.z);
    const bool mirrored = glm::determinant(m) < 0.f;
    const uint32_t packed = PackColor(color);

    // Which triangles stay, then which vertices they use, then both written
    // out. Whether a triangle stays is a coin toss for the branch predictor
    // (half of them face away), so the triangles are written wherever the
    // stream is at, which moves on by what is kept. Which vertices are used
    // repeats from one soldier of a crowd to the next, all facing one way:
    // those are tested, and only they are worked out.
    const size_t triangles = s.indices.size() / 3;
    if (_keep.size() < triangles) _keep.resize(triangles);
    std::fill_n(_slot.begin(), n, 0u);
    const float lastX = _width - 1.f, lastY = _height - 1.f;
    const float front = mirrored ? -1.f : 1.f;
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t a = s.indices[3 * t], b = s.indices[3 * t + 1], c = s.indices[3 * t + 2];
        const glm::vec3 &sa = _screen[s.place[a]], &sb = _screen[s.place[b]], &sc = _screen[s.place[c]];
        const float area = (sb.x - sa.x) * (sc.y - sa.y) - (sc.x - sa.x) * (sb.y - sa.y);
        // Counter-clockwise on the screen is the front; a mirror turns that round.
        const bool shown = front * area > 0.f &&
                           HoldsCentre(std::min({sa.x, sb.x, sc.x}), std::max({sa.x, sb.x, sc.x}), lastX) &&
                           HoldsCentre(std::min({sa.y, sb.y, sc.y}), std::max({sa.y, sb.y, sc.y}), lastY);
        // Near or behind the eye the picture needs clipping, which the rasteriser does.
        const uint32_t keep = shown || !(sa.z > 0.f && sb.z > 0.f && sc.z > 0.f);
        _keep[t] = keep;
        _slot[a] |= keep, _slot[b] |= keep, _slot[c] |= keep;
    }

    // Room for the worst case, written through pointers; the counts say what is kept.
    if (_vertices.size() < _vertexCount + n)
        _vertices.resize(std::max(_vertexCount + n, 2 * _vertices.size()));
    if (_indices.size() < _indexCount + s.indices.size())
        _indices.resize(std::max(_indexCount + s.indices.size(), 2 * _indices.size()));
    Vertex* out = _vertices.data();
    uint32_t next = static_cast<uint32_t>(_vertexCount);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t used = _slot[i];
        _slot[i] = next;
        if (used) out[next++] = {_clip[s.place[i]], normalMatrix * s.normals[i], packed};
    }
    uint32_t* index = _indices.data() + _indexCount;
    const size_t second = mirrored ? 2 : 1, third = mirrored ? 1 : 2;
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t* tri = s.indices.data() + 3 * t;
        index[0] = _slot[tri[0]];
        index[1] = _slot[tri[second]];
        index[2] = _slot[tri[third]];
        index += 3 * _keep[t];
    }
    _vertexCount = next;
    _indexCount = static_cast<size_t>(index - _indices.data());
}

} // namespace zg::gl
