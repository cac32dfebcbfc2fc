#pragma once
// Sprite is a picture from assets/sprites/<name>.png; the backend that draws
// decodes it. One world unit holds pixelsPerUnit pixels.

#include "engine/Assets.h"

namespace zg {

class Sprite final : public Asset {
public:
    float pixelsPerUnit = 100.f;
};

} // namespace zg
