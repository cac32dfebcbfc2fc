/*
 * Swings a drag hint from side to side on level 1 and switches its object off on other levels. The
 * motion is worked out afresh from the real time since Start, so no error builds up between
 * frames.
 */
#include "game/Scripts/Game/UI/DragHintUI.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "game/Scripts/Game/Battle/GameValue.h"

#include <cmath>

namespace zg {

void DragHintUI::Start() {
    if (GameValue::GetLevel() != 1) {
        gameObject().SetActive(false);
        return;
    }
    if (const RectTransform* rect = GetComponent<RectTransform>()) _home = rect->anchoredPosition();
    _start = Time::realtimeSinceStartup();
}

void DragHintUI::Update() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect || Cycle <= 0) return;
    // With a Cycle of 2, 2.5 seconds in gives phase 0.25: the hint is a full Sweep to the side,
    // with lift near 0 and scale 0.9.
    const double phase = std::fmod(Time::realtimeSinceStartup() - _start, static_cast<double>(Cycle)) / Cycle;
    const float angle = static_cast<float>(phase * 2.0 * 3.14159265358979);
    // The finger presses (smaller, lower) while it moves and lifts at the turns.
    const float lift = std::abs(std::cos(angle));
    rect->SetAnchoredPosition(_home + Vector2(Sweep * std::sin(angle), 14.f * lift));
    const float s = 0.9f + 0.1f * lift;
    rect->SetLocalScale(Vector3(s, s, 1));
}

} // namespace zg
