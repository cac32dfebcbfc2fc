#pragma once
// HpBarUI is the health bar over a zombie. It is hidden except for HideTime
// seconds of game time after each change of Value; its fill (the child "Bar",
// a centred sprite) shrinks towards the left end as Value drops. Value is kept
// within 0..1. While visible it stays upright whatever its zombie's rotation.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

namespace zg {

class HpBarUI : public MonoBehaviour {
public:
    static constexpr float HideTime = 1.0f;

    void Start() override;
    void FixedUpdate() override;

    float Value() const { return _value; }
    // Shows the bar with the fraction v, clamped to 0..1.
    void SetValue(float v);
    void LookCamera();

private:
    Ref<Transform> _bar;
    float _barOffset = 0.f;
    float _value = 1.f;
    float _time = 0.f;
};

} // namespace zg
