#pragma once
// PointerDownTime makes a held control repeat: once the press on its object
// has lasted DelayTime seconds it invokes Callback, then every CallbackTime
// seconds until the press ends, or every frame while CallbackTime is NaN.
// Times are game time, so a paused game holds the delay and the interval
// still; with the delay over and no interval it goes on every frame even
// while paused. Calls land on frame boundaries: the first interval call in
// the first frame at or after the delay, the next ones at least CallbackTime
// apart. A new press restarts the delay.

#include "engine/MonoBehaviour.h"

#include <functional>
#include <limits>

namespace zg {

class PointerDownTime : public MonoBehaviour {
public:
    std::function<void()> Callback;
    float DelayTime = 1.f;
    float CallbackTime = std::numeric_limits<float>::quiet_NaN();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void Update() override;

private:
    // NaN while the control is not held.
    float _delayTime = std::numeric_limits<float>::quiet_NaN();
    float _callbackTime = std::numeric_limits<float>::quiet_NaN();
};

} // namespace zg
