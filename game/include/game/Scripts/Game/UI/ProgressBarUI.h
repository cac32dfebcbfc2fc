#pragma once
// ProgressBarUI is the level's progress bar under the top bar: its child
// "Fill" spans from the bar's left edge to the share of the road run so far,
// from where the squad stood at the start to the end marker (tag "end"), and is
// full once the squad has reached it. The fill is a rectangle by anchors, so
// a frame whose share did not change lays nothing out again. Without a squad
// or a marker (the road is built after this starts) the bar stays empty.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

namespace zg {

class RectTransform;

class ProgressBarUI : public MonoBehaviour {
public:
    void Start() override;
    void Update() override;

    // 0 .. 1, what the fill shows.
    float Share() const { return _share; }

private:
    Ref<RectTransform> _fill;
    Ref<Transform> _end;
    bool _started = false;
    float _startZ = 0;
    float _share = 0;
};

} // namespace zg
