/*
 * Turns each screen item into one textured or flat quad in target pixels and hands it to the
 * shared quad queue. An item passes through clip, rectangle and texture coordinates, then a
 * matrix; one whose texture can't be had is skipped. The queue is begun before the first item and
 * flushed after the last, and the flush gives the draw call count.
 */
#include "ScreenRenderer.h"

#include "QuadProgram.h"
#include "SpriteTextures.h"
#include "TextTextures.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace zg::gl {

void ScreenRenderer::Draw(const std::vector<detail::DrawList::ScreenItem>& items,
                          const RenderTarget& target) {
    // Reset before the early return, so an empty list reports 0 and not the last frame's count.
    _drawCalls = 0;
    if (items.empty()) return;
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_DEPTH_TEST);
    _quads.Begin();
    // Pixels with the origin at the bottom left; the quad mesh spans -0.5..0.5.
    const glm::mat4 pixels =
        glm::ortho(0.f, static_cast<float>(target.width), 0.f, static_cast<float>(target.height));
    for (const detail::DrawList::ScreenItem& item : items) {
        QuadProgram::Clip clip;
        // A negative width means no clip; a width of 0 still sets one.
        if (item.clip.width >= 0)
            clip = {static_cast<GLint>(std::floor(item.clip.x)), static_cast<GLint>(std::floor(item.clip.y)),
                    static_cast<GLsizei>(std::ceil(item.clip.width)),
                    static_cast<GLsizei>(std::ceil(item.clip.height))};
        Rect r = item.rect;
        const Texture* texture = nullptr;
        glm::vec4 uv{0, 1, 1, 0};
        if (item.kind == detail::DrawList::ScreenItem::Kind::Text) {
            const Texture* tex = _texts.Screen(item);
            if (!tex) continue;
            // Alignments count row by row from the upper left: 5 gives u = 1 and v = 0.5, middle
            // right.
            const int a = static_cast<int>(item.alignment);
            const float u = static_cast<float>(a % 3) * 0.5f;       // left, centre, right
            const float v = 1.f - static_cast<float>(a / 3) * 0.5f; // upper, middle, lower
            const float w = static_cast<float>(tex->width), h = static_cast<float>(tex->height);
            // Whole pixels keep the glyphs sharp; a text that fits stays inside its rectangle.
            float x = std::round(item.rect.x + (item.rect.width - w) * u);
            // With x 10.4, width 50 and a text 49 wide, both bounds are 11, so a left-aligned 10
            // moves to 11. A wider text has left > right and keeps its aligned place.
            const float left = std::ceil(item.rect.x), right = std::floor(item.rect.x + item.rect.width) - w;
            if (left <= right) x = std::clamp(x, left, right);
            r = Rect{x, std::round(item.rect.y + (item.rect.height - h) * v), w, h};
            texture = tex;
        } else {
            if (item.sprite) {
                const Texture* tex = _sprites.Get(*item.sprite);
                if (!tex) continue;
                texture = tex;
            }
            // The item's part of the sprite, origin bottom left; textures hold the top row first.
            uv = glm::vec4{item.uv.x, 1.f - item.uv.y, item.uv.x + item.uv.width,
                           1.f - (item.uv.y + item.uv.height)};
        }
        glm::mat4 model = glm::translate(glm::mat4(1.f), {r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.f});
        model = glm::scale(model, {r.width, r.height, 1.f});
        _quads.Queue(pixels * model, {item.color.r, item.color.g, item.color.b, item.color.a}, uv, texture,
                     clip);
    }
    _drawCalls = _quads.Flush();
    // Depth writes go back on because glClear obeys the mask too.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

} // namespace zg::gl
