/*
 * Build turns a picture into three tables: a tight copy of its texels, the lengths of
 * equal-coloured runs along each row, and running counts of texels that are not opaque. Covering
 * turns a part in texture coordinates into an inclusive span of texels; from it Opaque answers
 * with four reads, and Uniform with two reads a row. The questions see only these tables, so a
 * changed picture needs Build again.
 */
#include "TexelRegions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace zg::gl {

void TexelRegions::Build(const uint8_t* rgba, int width, int height, int rowPitch) {
    _width = std::max(width, 0);
    _height = std::max(height, 0);
    const size_t w = static_cast<size_t>(_width), h = static_cast<size_t>(_height);
    _texels.resize(w * h);
    _runs.resize(w * h);
    _translucent.assign((w + 1) * (h + 1), 0);
    for (size_t y = 0; y < h; ++y) {
        uint32_t* row = _texels.data() + y * w;
        std::memcpy(row, rgba + static_cast<std::ptrdiff_t>(y) * rowPitch, w * 4);
        uint16_t* runs = _runs.data() + y * w;
        // Right to left, since a run extends the one after it: A A B gives 2, 1, 1. After 65535
        // the count starts again at 1, so a span crossing that cut is answered "no".
        for (size_t x = w; x-- > 0;)
            runs[x] = x + 1 < w && row[x + 1] == row[x] && runs[x + 1] < std::numeric_limits<uint16_t>::max()
                          ? static_cast<uint16_t>(runs[x + 1] + 1)
                          : uint16_t{1};
        for (size_t x = 0; x < w; ++x) {
            const uint8_t alpha = reinterpret_cast<const uint8_t*>(row + x)[3];
            const size_t at = (y + 1) * (w + 1) + x + 1;
            // This texel plus the counts to its left and above, less the corner that both include.
            // Row 0 and column 0 stay zero, so the picture's edges need no special case.
            _translucent[at] =
                (alpha != 255) + _translucent[at - 1] + _translucent[at - w - 1] - _translucent[at - w - 2];
        }
    }
}

bool TexelRegions::Covering(float u0, float v0, float u1, float v1, Span& span) const {
    if (_width == 0 || _height == 0) return false;
    // A NaN would pass through the clamp, and casting it to int is undefined.
    if (!std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) || !std::isfinite(v1)) return false;
    // A linear filter reads the two texels either side of a sample, and a
    // pixel's sample lies inside the part: from the texel before the part's
    // first to its last one; clamping repeats the picture's edge.
    auto range = [](float a, float b, int size, int& lo, int& hi) {
        const float s = static_cast<float>(size);
        // With 8 texels, 0.25 to 0.5 gives 1 to 4: floor(2) - 1 and ceil(4). Clamping comes before
        // the cast so that a huge coordinate still fits an int.
        lo = static_cast<int>(std::clamp(std::floor(std::min(a, b) * s) - 1.f, 0.f, s - 1.f));
        hi = static_cast<int>(std::clamp(std::ceil(std::max(a, b) * s), 0.f, s - 1.f));
    };
    range(u0, u1, _width, span.x0, span.x1);
    range(v0, v1, _height, span.y0, span.y1);
    return true;
}

bool TexelRegions::Opaque(float u0, float v0, float u1, float v1) const {
    Span s;
    if (!Covering(u0, v0, u1, v1, s)) return false;
    const size_t stride = static_cast<size_t>(_width) + 1;
    auto at = [stride](int x, int y) { return static_cast<size_t>(y) * stride + static_cast<size_t>(x); };
    // The corner table counts texels before a corner, hence the + 1 on the inclusive ends. The
    // unsigned sums may wrap on the way, but the result is still exact.
    return _translucent[at(s.x1 + 1, s.y1 + 1)] - _translucent[at(s.x1 + 1, s.y0)] -
               _translucent[at(s.x0, s.y1 + 1)] + _translucent[at(s.x0, s.y0)] ==
           0;
}

bool TexelRegions::Uniform(float u0, float v0, float u1, float v1, uint32_t& rgba) const {
    Span s;
    if (!Covering(u0, v0, u1, v1, s)) return false;
    const size_t w = static_cast<size_t>(_width);
    const size_t first = static_cast<size_t>(s.y0) * w + static_cast<size_t>(s.x0);
    const uint32_t colour = _texels[first];
    const int across = s.x1 - s.x0 + 1;
    for (int y = s.y0; y <= s.y1; ++y) {
        const size_t at = static_cast<size_t>(y) * w + static_cast<size_t>(s.x0);
        // Each row must start with the first row's colour and keep it for the whole width of the
        // span.
        if (_texels[at] != colour || _runs[at] < across) return false;
    }
    rgba = colour;
    return true;
}

} // namespace zg::gl
