#pragma once
// Light is the scene's directional light: it shines along its object's forward
// (+z). The picture uses the first enabled one, else a default light from above.

#include "engine/Drawable.h"
#include "engine/Math.h"

namespace zg {

class Light final : public Drawable<Light> {
public:
    Color color{1.f, 0.96f, 0.9f, 1.f};
    float intensity = 1.f;
};

} // namespace zg
