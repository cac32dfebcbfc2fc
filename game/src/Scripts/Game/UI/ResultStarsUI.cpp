/*
 * Rates the mission with one to three stars and lights them one after another. OnEnable compares
 * the squad's present size with its size at the end line and darkens all the stars; Update then
 * lights one per StepSeconds of real time.
 */
#include "game/Scripts/Game/UI/ResultStarsUI.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "game/Scripts/Game/Mission/MissionPlayerControl.h"
#include "game/Scripts/Game/UI/UiPop.h"

#include <string>

namespace zg {

void ResultStarsUI::Awake() {
    for (size_t i = 0; i < _fills.size(); ++i) {
        Transform* fill = transform().Find("Star" + std::to_string(i) + "/Fill");
        if (!fill) continue;
        _fills[i] = &fill->gameObject();
        // A UiPop already on the object keeps its own Grow.
        if (!fill->gameObject().GetComponent<UiPop>()) {
            UiPop* pop = fill->gameObject().AddComponent<UiPop>();
            pop->Grow = 0.35f;
        }
    }
}

// With 9 at the end, 6 alive give three stars, 3 give two and 2 give one. The products are 64-bit
// so they cannot overflow.
int32_t ResultStarsUI::StarsFor(int32_t alive, int32_t atEnd) {
    if (atEnd <= 0) return 3;
    // In whole numbers: 3 * alive against 2 * atEnd is "two thirds or more".
    if (3 * static_cast<int64_t>(alive) >= 2 * static_cast<int64_t>(atEnd)) return 3;
    if (3 * static_cast<int64_t>(alive) >= atEnd) return 2;
    return 1;
}

void ResultStarsUI::OnEnable() {
    const MissionPlayerControl* control = MissionPlayerControl::Inst.Get();
    const Transform* squad = control ? control->GetSoldierParent() : nullptr;
    _earned = StarsFor(squad ? squad->childCount() : 0, control ? control->SquadAtEnd() : 0);
    _lit = 0;
    _start = Time::realtimeSinceStartup();
    for (const Ref<GameObject>& fill : _fills)
        if (GameObject* f = fill.Get()) f->SetActive(false);
}

void ResultStarsUI::Update() {
    if (_lit >= _earned) return;
    // With a step of 0.5 the stars are due at 0.5, 1.0 and 1.5 seconds.
    if (Time::realtimeSinceStartup() - _start < StepSeconds * (_lit + 1)) return;
    if (GameObject* fill = _fills[static_cast<size_t>(_lit)].Get()) {
        fill->SetActive(true);
        if (UiPop* pop = fill->GetComponent<UiPop>()) pop->Play();
    }
    ++_lit;
}

} // namespace zg
