/*
 * Draws an image as one stretched quad, or as up to nine parts whose borders keep their size while
 * the middle stretches. The parts are kept with the Look they were made from and rebuilt when it
 * differs. The colour is left out of the Look, because it is applied to each quad as it is sent.
 */
#include "engine/Image.h"

#include "engine/Sprite.h"
#include "engine/internal/ScreenBuilder.h"

namespace zg {

void Image::Draw(detail::ScreenBuilder& out, Rect pixels, float scale) {
    const Color c = drawnColor();
    if (c.a <= 0.f) return;
    const Look look{pixels, sprite, imageType, borderScale, scale};
    if (!(look == _look) || _partCount == 0) {
        _look = look;
        const glm::vec4 b = sprite ? sprite->border : glm::vec4(0.f);
        const Vector2 size = sprite ? sprite->pixelSize : Vector2{0, 0};
        const bool sliced = imageType == ImageType::Sliced && size.x > 0 && size.y > 0 && b != glm::vec4(0.f);
        if (!sliced) {
            _parts[0] = Part{detail::ScreenBuilder::Snap(pixels), Rect{0, 0, 1, 1}};
            _partCount = 1;
        } else {
            // Border pixels of the sprite become reference pixels, then screen pixels.
            const float k = borderScale * scale;
            // The border vector holds left, bottom, right, top. A border of 10 with borderScale 1
            // and scale 2 covers 20 screen pixels.
            float left = b.x * k, bottom = b.y * k, right = b.z * k, top = b.w * k;
            // Borders too wide for the rectangle shrink in proportion: 30 and 10 in a width of 20
            // become 15 and 5. The middle column then has no width and is skipped below.
            if (left + right > pixels.width) {
                const float f = pixels.width / (left + right);
                left *= f, right *= f;
            }
            if (bottom + top > pixels.height) {
                const float f = pixels.height / (bottom + top);
                bottom *= f, top *= f;
            }
            const float xs[4] = {pixels.x, pixels.x + left, pixels.x + pixels.width - right,
                                 pixels.x + pixels.width};
            const float ys[4] = {pixels.y, pixels.y + bottom, pixels.y + pixels.height - top,
                                 pixels.y + pixels.height};
            // The texture is cut at the full border even where the drawn one shrank: 10 pixels of
            // a 40 pixel sprite end at 0.25.
            const float us[4] = {0, b.x / size.x, 1 - b.z / size.x, 1};
            const float vs[4] = {0, b.y / size.y, 1 - b.w / size.y, 1};
            _partCount = 0;
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                        _parts[_partCount++] = Part{detail::ScreenBuilder::Snap(Rect{
                                                        xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}),
                                                    Rect{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}};
        }
    }
    for (uint8_t i = 0; i < _partCount; ++i)
        out.Quad(_parts[i].rect, c, sprite, _parts[i].uv);
}

} // namespace zg
