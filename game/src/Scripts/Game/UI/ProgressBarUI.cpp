/*
 * Shows how far the squad has come between its starting z and the object tagged "end". Update
 * records the start when it first sees the squad, keeps the end marker once found, and stretches
 * the fill by its right anchor.
 */
#include "game/Scripts/Game/UI/ProgressBarUI.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "game/Scripts/Common/SceneLookup.h"
#include "game/Scripts/Game/Mission/MissionPlayerControl.h"

#include <algorithm>

namespace zg {

void ProgressBarUI::Start() {
    _fill = SceneLookup::Require<RectTransform>(transform(), "Fill", "RectTransform");
    if (RectTransform* fill = _fill.Get()) fill->SetAnchorMax(Vector2(0, fill->anchorMax().y));
}

void ProgressBarUI::Update() {
    MissionPlayerControl* control = MissionPlayerControl::Inst.Get();
    Transform* squad = control ? control->GetSoldierParent() : nullptr;
    RectTransform* fill = _fill.Get();
    if (!squad || !fill) return;
    if (!_started) {
        _started = true;
        _startZ = squad->position().z;
    }
    // The marker is part of the road, built in the same first frame as this bar.
    if (!_end) {
        GameObject* end = GameObject::FindWithTag("end");
        if (!end) return;
        _end = &end->transform();
    }
    const float length = _end->position().z - _startZ;
    const float run = squad->position().z - _startZ;
    // From 10 to 110 with the squad at 35, the share is 25 / 100 = 0.25. A length of zero or less
    // counts as full, which also avoids dividing by zero.
    _share = control->IsAtEnd() || length <= 0 ? 1.f : std::clamp(run / length, 0.f, 1.f);
    if (fill->anchorMax().x != _share) fill->SetAnchorMax(Vector2(_share, fill->anchorMax().y));
}

} // namespace zg
