#pragma once
// TexelRegions answers what a part of a picture holds, so a quad drawn from
// it can take a cheaper way to the same pixels: when every texel a linear
// filter may read for the part is one colour (the middle of a nine-sliced
// panel), the quad needs no picture to sample; when they are all opaque and
// the tint is full, it needs no blending. On a software renderer a sampled
// pixel costs several reads, and a blended one a read of the pixel under it.
// A question costs a few reads per row of the part. Answers err on the side
// of "no". Pictures are RGBA bytes, top row first, as textures hold them.

#include <cstdint>
#include <vector>

namespace zg::gl {

class TexelRegions {
public:
    // rgba: the first pixel; rowPitch in bytes.
    void Build(const uint8_t* rgba, int width, int height, int rowPitch);

    // The part (u0, v0)..(u1, v1), in either order along each axis, with v
    // downwards: true when every texel a linear filter may read for it has
    // an alpha of 255.
    bool Opaque(float u0, float v0, float u1, float v1) const;
    // True, with that colour as RGBA bytes in memory order, when those texels are all one colour.
    bool Uniform(float u0, float v0, float u1, float v1, uint32_t& rgba) const;

private:
    struct Span {
        int x0, y0, x1, y1; // texels, inclusive
    };
    bool Covering(float u0, float v0, float u1, float v1, Span& span) const;

    int _width = 0, _height = 0;
    std::vector<uint32_t> _texels;
    // From each texel, how many texels to its right (itself counted) have its colour, at most 65535.
    std::vector<uint16_t> _runs;
    // Texels less than opaque above and left of each texel corner, (width + 1) by (height + 1).
    std::vector<uint32_t> _translucent;
};

} // namespace zg::gl
