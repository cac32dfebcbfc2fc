#pragma once
// ScreenRenderer draws the user interface over a finished picture, in list
// order, in pixels with the origin at the bottom left: rectangles of flat
// colour or of a sprite's part, and texts laid out in their rectangles
// (TextTextures makes their pictures). A text is placed on whole pixels, to
// keep its glyphs sharp, and stays inside its rectangle when it fits; an
// item with a clip rectangle draws only inside it. No depth is tested or
// written. Quads go through QuadProgram's queue, so that alike neighbours
// take one draw call.

#include "RenderTarget.h"

#include "engine/internal/DrawList.h"

#include <vector>

namespace zg::gl {

class QuadProgram;
class SpriteTextures;
class TextTextures;

class ScreenRenderer {
public:
    ScreenRenderer(QuadProgram& quads, SpriteTextures& sprites, TextTextures& texts)
        : _quads(quads), _sprites(sprites), _texts(texts) {}

    void Draw(const std::vector<detail::DrawList::ScreenItem>& items, const RenderTarget& target);

    // Draw calls of the last frame.
    int drawCalls() const { return _drawCalls; }

private:
    QuadProgram& _quads;
    SpriteTextures& _sprites;
    TextTextures& _texts;
    int _drawCalls = 0;
};

} // namespace zg::gl
