#include "backends/common/LastFrameOcclusion.h"

#include <algorithm>
#include <cmath>

namespace zg::gl {
namespace {

// Beyond this many pixels of turn a frame, last frame's picture says nothing.
constexpr float MaxTurnPixels = 3.f;

} // namespace

bool LastFrameOcclusion::Begin(const Camera& camera) {
    _active = false;
    if (!_captured || camera.width != _drawn.width || camera.height != _drawn.height ||
        camera.orthographic != _drawn.orthographic || camera.proj != _drawn.proj)
        return false;
    _pixelsPerUnit = 0.5f * static_cast<float>(camera.height) * camera.proj[1][1];
    const glm::mat3 before(_drawn.view), now(camera.view);
    // The turn between the two cameras, as an angle.
    const glm::mat3 turn = now * glm::transpose(before);
    const float cosAngle = std::clamp((turn[0][0] + turn[1][1] + turn[2][2] - 1.f) * 0.5f, -1.f, 1.f);
    const float angle = std::acos(cosAngle);
    _shiftPixels = camera.orthographic ? 0.f : angle * _pixelsPerUnit;
    if (_shiftPixels > MaxTurnPixels || (camera.orthographic && angle > 1e-4f)) return false;
    // Where the eye went, in the drawing camera's axes: x right, y up, z ahead.
    const glm::vec3 eyeBefore = -glm::transpose(before) * glm::vec3(_drawn.view[3]);
    const glm::vec3 eyeNow = -glm::transpose(now) * glm::vec3(camera.view[3]);
    const glm::vec3 moved = before * (eyeNow - eyeBefore);
    // Backing away brings hidden things nearer than the picture says.
    if (moved.z < -0.25f * Margin) return false;
    _sideways = glm::length(glm::vec2(moved));
    if (!_summarised) Summarise();
    _active = true;
    return true;
}

float LastFrameOcclusion::WindowDepth(float viewDepth) const {
    const glm::mat4& p = _drawn.proj;
    const float ndc = _drawn.orthographic ? p[2][2] * viewDepth + p[3][2] : p[2][2] + p[3][2] / viewDepth;
    return 0.5f * ndc + 0.5f;
}

bool LastFrameOcclusion::Hidden(const glm::mat4& mvp, const glm::vec3& lo, const glm::vec3& hi) const {
    if (!_active) return false;
    const float width = static_cast<float>(_drawn.width), height = static_cast<float>(_drawn.height);
    float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY, nearest = INFINITY;
    // The corners from one of them and the three edges.
    const glm::vec4 first = mvp * glm::vec4(lo, 1.f);
    const glm::vec4 ex = mvp[0] * (hi.x - lo.x), ey = mvp[1] * (hi.y - lo.y), ez = mvp[2] * (hi.z - lo.z);
    for (int i = 0; i < 8; ++i) {
        glm::vec4 c = first;
        if (i & 1) c += ex;
        if (i & 2) c += ey;
        if (i & 4) c += ez;
        // Through or behind the eye: not a small thing far off.
        if (c.w < 1e-3f) return false;
        const float inv = 1.f / c.w;
        const float x = (c.x * inv + 1.f) * 0.5f * width, y = (c.y * inv + 1.f) * 0.5f * height;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
        // The view depth: w in perspective, recovered from z when orthographic.
        const float depth = _drawn.orthographic ? (c.z - _drawn.proj[3][2]) / _drawn.proj[2][2] : c.w;
        nearest = std::min(nearest, depth);
    }
    const float behind = WindowDepth(nearest - Margin);
    if (!(behind > 0.f)) return false;
    const float sideways = _sideways * _pixelsPerUnit / (_drawn.orthographic ? 1.f : nearest);
    // The pixels whose centres the box may cover, widened by what the camera's move shifts.
    const float grow = _shiftPixels + sideways;
    const int x0 = std::max(static_cast<int>(std::ceil(minX - grow - 0.5f)), 0);
    const int x1 = std::min(static_cast<int>(std::floor(maxX + grow - 0.5f)), _drawn.width - 1);
    const int y0 = std::max(static_cast<int>(std::ceil(minY - grow - 0.5f)), 0);
    const int y1 = std::min(static_cast<int>(std::floor(maxY + grow - 0.5f)), _drawn.height - 1);
    if (x0 > x1 || y0 > y1 || (x1 - x0 + 1) * (y1 - y0 + 1) > MaxPixels) return false;
    // Whole tiles inside the outline first, by their farthest pixel: a box in
    // sight mostly shows there at once.
    const size_t tilesAcross = static_cast<size_t>(_tilesAcross);
    for (int ty = (y0 + Tile - 1) / Tile; ty * Tile + Tile - 1 <= y1; ++ty)
        for (int tx = (x0 + Tile - 1) / Tile; tx * Tile + Tile - 1 <= x1; ++tx)
            if (_farthest[static_cast<size_t>(ty) * tilesAcross + static_cast<size_t>(tx)] >= behind)
                return false;
    // Then the tiles the outline's edge cuts, pixel by pixel, but only those
    // whose farthest pixel could show the box: a box that is hidden has to
    // be proved so everywhere, and most of its tiles prove it at once.
    const size_t across = static_cast<size_t>(_drawn.width);
    for (int ty = y0 / Tile; ty <= y1 / Tile; ++ty)
        for (int tx = x0 / Tile; tx <= x1 / Tile; ++tx) {
            if (_farthest[static_cast<size_t>(ty) * tilesAcross + static_cast<size_t>(tx)] < behind) continue;
            const int left = std::max(x0, tx * Tile), right = std::min(x1, tx * Tile + Tile - 1);
            for (int y = std::max(y0, ty * Tile); y <= std::min(y1, ty * Tile + Tile - 1); ++y) {
                const float* row = _depth.data() + static_cast<size_t>(y) * across;
                // No early way out within a row: the compiler then compares several pixels at once.
                bool seen = false;
                for (int x = left; x <= right; ++x)
                    seen |= row[x] >= behind;
                if (seen) return false;
            }
        }
    return true;
}

std::vector<float>& LastFrameOcclusion::Capture(const Camera& camera) {
    _drawn = camera;
    _captured = true;
    _depth.resize(static_cast<size_t>(std::max(camera.width, 0)) *
                  static_cast<size_t>(std::max(camera.height, 0)));
    _summarised = false;
    return _depth;
}

void LastFrameOcclusion::Summarise() {
    _tilesAcross = (_drawn.width + Tile - 1) / Tile;
    const int down = (_drawn.height + Tile - 1) / Tile;
    _farthest.assign(static_cast<size_t>(_tilesAcross) * static_cast<size_t>(down), 0.f);
    const size_t width = static_cast<size_t>(_drawn.width);
    // A band of rows pixel by pixel first, which the compiler does several
    // pixels at a time, then each tile from its columns.
    _column.resize(width);
    for (int band = 0; band < down; ++band) {
        const int y0 = band * Tile, y1 = std::min(y0 + Tile, _drawn.height);
        std::copy_n(_depth.data() + static_cast<size_t>(y0) * width, width, _column.data());
        for (int y = y0 + 1; y < y1; ++y) {
            const float* row = _depth.data() + static_cast<size_t>(y) * width;
            for (size_t x = 0; x < width; ++x)
                _column[x] = std::max(_column[x], row[x]);
        }
        float* tiles = _farthest.data() + static_cast<size_t>(band) * static_cast<size_t>(_tilesAcross);
        for (size_t x = 0; x < width; ++x)
            tiles[x / Tile] = std::max(tiles[x / Tile], _column[x]);
    }
    _summarised = true;
}

} // namespace zg::gl
