#pragma once
// DragHintUI is the first level's hint: a hand that presses and sweeps from
// side to side, Sweep reference pixels each way, once every Cycle seconds of
// real time, to show that the squad is steered by pressing and dragging. It
// lives under the start hint ("Tip"), which the first press hides, so it goes
// with it; at any level but the first it hides itself at start.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"

namespace zg {

class DragHintUI : public MonoBehaviour {
public:
    float Sweep = 220.f;
    float Cycle = 2.f;

    void Start() override;
    void Update() override;

private:
    Vector2 _home{0, 0};
    double _start = 0;
};

} // namespace zg
