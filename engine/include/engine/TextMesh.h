#pragma once
// TextMesh is a label in the world: text in the object's x-y plane, anchored at
// the object's place, Latin and Chinese alike. Ten font pixels make one world
// unit at a characterSize of 1; lines break at newlines only.

#include "engine/Drawable.h"
#include "engine/Math.h"

#include <string>

namespace zg {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class TextMesh final : public Drawable<TextMesh> {
public:
    std::string text;
    Color color;
    int32_t fontSize = 32;
    float characterSize = 0.1f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
};

} // namespace zg
