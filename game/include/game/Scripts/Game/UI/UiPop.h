#pragma once
// UiPop makes its object swell and settle back once, over Seconds of real
// time (so a pop still plays while a purchase's interstitial pauses the game),
// by its local scale: Grow is how much larger it is at the height of the pop.
// A Play while the first half of a pop runs lets that pop go on, so a repeated
// purchase (holding an item) pulses instead of standing still.

#include "engine/MonoBehaviour.h"

namespace zg {

class UiPop : public MonoBehaviour {
public:
    float Seconds = 0.3f;
    float Grow = 0.12f;

    void Play();
    void Update() override;

    bool Playing() const { return _start >= 0; }

private:
    double _start = -1;
};

} // namespace zg
