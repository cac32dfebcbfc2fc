#pragma once
// SquadCounterUI is the number over the squad in a level: its "Body/Text"
// shows how many soldiers the squad has and follows the squad's node on
// screen, Height units above it. When the number changes it pops (grows and
// settles back in PopSeconds) and its child "Delta" shows the change, a green
// "+N" or a red "-N", rising and fading for DeltaSeconds; changes within that
// time add up, so a gate that adds soldiers one by one shows one "+N". The
// counter hides while the squad is empty, off screen or behind the camera,
// and once the level has ended.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <cstdint>

namespace zg {

class Canvas;
class RectTransform;
class Text;

class SquadCounterUI : public MonoBehaviour {
public:
    float Height = 2.f;
    float PopSeconds = 0.25f;
    float DeltaSeconds = 1.f;

    void Start() override;
    void LateUpdate() override;

    // The number shown, -1 before the first frame with a squad.
    int32_t Shown() const { return _count; }
    // The change the "Delta" text shows, 0 when it shows none.
    int32_t Delta() const { return _delta; }

private:
    void SetVisible(bool visible);

    Ref<RectTransform> _rect;
    Ref<Text> _text;
    Ref<Text> _deltaText;
    Ref<Canvas> _canvas;
    int32_t _count = -1;
    int32_t _delta = 0;
    float _pop = 0;      // seconds of the pop left
    float _deltaAge = 0; // seconds since the change began to show
    bool _visible = true;
};

} // namespace zg
