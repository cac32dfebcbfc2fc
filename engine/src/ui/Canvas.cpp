#include "engine/Canvas.h"

#include "engine/Project.h"
#include "engine/internal/UiWorld.h"

#include <algorithm>
#include <cmath>

namespace zg {

Canvas::~Canvas() {
    if (UiWorld* world = _registered ? UiWorld::Current() : nullptr) world->Remove(*this);
}

void Canvas::OnEnable() {
    if (_registered) return;
    UiWorld::Current()->Add(*this);
    _registered = true;
}

void Canvas::OnDisable() {
    if (!_registered) return;
    if (UiWorld* world = UiWorld::Current()) world->Remove(*this);
    _registered = false;
}

float Canvas::Scale(Vector2 screen, Vector2 reference, float matchWidthOrHeight) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.f;
    // Blended on a log scale, so that a screen twice as wide and half as high
    // as the reference is neither bigger nor smaller at a blend of one half.
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * std::clamp(matchWidthOrHeight, 0.f, 1.f));
}

float Canvas::ScaleFor(Vector2 screen) const {
    const bool own = referenceResolution.x > 0 && referenceResolution.y > 0;
    return Scale(screen, own ? referenceResolution : Project::Current().referenceResolution(),
                 matchWidthOrHeight);
}

} // namespace zg
