#pragma once
// Image draws a sprite stretched over its rectangle, or flat colour without
// one, tinted by color. With imageType Sliced, the sprite's border (from the
// file beside it, assets/sprites/<name>.json: {"border": [left, bottom, right,
// top]} in sprite pixels) keeps its size while the middle stretches, so one
// small rounded sprite makes a panel or a button of any size; borderScale
// reference pixels are drawn per sprite pixel of the border, and a border that
// does not fit the rectangle shrinks to fit.

#include "engine/Graphic.h"

#include <array>
#include <cstdint>

namespace zg {

class Sprite;

enum class ImageType { Simple, Sliced };

class Image final : public Graphic {
public:
    const Sprite* sprite = nullptr;
    ImageType imageType = ImageType::Simple;
    float borderScale = 1.f;

private:
    void Draw(detail::ScreenBuilder& out, Rect pixels, float scale) override;

    // The parts of the last drawing, kept while the rectangle and the look stay.
    struct Part {
        Rect rect, uv;
    };
    struct Look {
        Rect rect;
        const Sprite* sprite = nullptr;
        ImageType type = ImageType::Simple;
        float borderScale = 0, canvasScale = 0;
        bool operator==(const Look&) const = default;
    };
    Look _look;
    std::array<Part, 9> _parts;
    uint8_t _partCount = 0;
};

} // namespace zg
