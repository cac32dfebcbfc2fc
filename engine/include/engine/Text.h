#pragma once
// Text draws a string inside its rectangle: fontSize in reference pixels,
// color, alignment, wrapped to the rectangle's width (at spaces, and between
// Chinese characters, which have none) unless wrap is off; newlines always
// break. Latin and Chinese share the font of the 3D text. A shadow or an
// outline colour with some alpha draws the text once more offset by
// shadowOffset, or four times around it by outlineWidth (reference pixels),
// under the text, so a label reads over the 3D picture. A text is no raycast
// target unless asked: a press on a button's label is the button's.

#include "engine/Graphic.h"
#include "engine/TextMesh.h"

#include <cstdint>
#include <string>

namespace zg {

class Text final : public Graphic {
public:
    Text();

    std::string text;
    int32_t fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    bool bold = false;
    Color shadowColor{0, 0, 0, 0};
    Vector2 shadowOffset{3, -3};
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 2.f;

private:
    void Draw(detail::ScreenBuilder& out, Rect pixels, float scale) override;
};

} // namespace zg
