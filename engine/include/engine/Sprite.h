#pragma once
// Sprite is a picture from assets/sprites/<name>.png; the backend that draws
// decodes it. One world unit holds pixelsPerUnit pixels. A file beside it,
// <name>.json, may give its border for sliced drawing: {"border": [left,
// bottom, right, top]} in pixels, each edge's band that keeps its size while
// the middle stretches (engine/Image.h).

#include "engine/Assets.h"

namespace zg {

class Sprite final : public Asset {
public:
    float pixelsPerUnit = 100.f;
    // Width and height in pixels from the file's header; 0 when it cannot be read.
    Vector2 pixelSize{0, 0};
    glm::vec4 border{0, 0, 0, 0}; // left, bottom, right, top
    // The drawn size in the renderer's local units.
    Vector2 size() const { return pixelSize / pixelsPerUnit; }
};

} // namespace zg
