/*
 * Swells an object once and brings it back to scale 1, with Play setting the start time and Update
 * following half a sine wave.
 */
#include "game/Scripts/Game/UI/UiPop.h"

#include "engine/Time.h"
#include "engine/Transform.h"

#include <cmath>

namespace zg {

void UiPop::Play() {
    const double now = Time::realtimeSinceStartup();
    // Repeated calls in the first half are ignored, so they can't hold the pop at its start.
    if (Playing() && now - _start < Seconds * 0.5) return;
    _start = now;
}

void UiPop::Update() {
    if (!Playing()) return;
    const double t = Seconds > 0 ? (Time::realtimeSinceStartup() - _start) / Seconds : 1.0;
    float s = 1.f;
    if (t >= 1.0)
        _start = -1;
    else
        s = 1.f + Grow * static_cast<float>(std::sin(t * 3.14159265358979));
    transform().SetLocalScale(Vector3(s, s, 1));
}

} // namespace zg
