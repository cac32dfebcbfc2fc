/*
 * Repeats a callback while a pointer is held: a press sets the first due time, a release writes
 * NaN, and Update fires once that time has passed.
 */
#include "game/Scripts/Common/PointerDownTime.h"

#include "engine/Time.h"

#include <cmath>
#include <limits>

namespace zg {

void PointerDownTime::OnPointerDown(PointerEventData&) {
    const float now = Time::time();
    _delayTime = now + DelayTime;
    _callbackTime = now;
}

void PointerDownTime::OnPointerUp(PointerEventData&) {
    _delayTime = std::numeric_limits<float>::quiet_NaN();
}

void PointerDownTime::Update() {
    if (std::isnan(_delayTime)) return;
    const float now = Time::time();
    if (_delayTime > now) return;
    // A NaN CallbackTime means no interval, so the callback runs every frame.
    if (std::isnan(CallbackTime)) {
        if (Callback) Callback();
        return;
    }
    if (_callbackTime > now) return;
    _callbackTime = now + CallbackTime;
    if (Callback) Callback();
}

} // namespace zg
