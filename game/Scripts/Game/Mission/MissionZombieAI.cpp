/*
 * Re-aims Target at the nearest soldier's position on every fixed step, and doubles the Speed that
 * the base Start leaves.
 */
#include "Scripts/Game/Mission/MissionZombieAI.h"

#include "Scripts/Game/Mission/MissionPlayerControl.h"
#include "Scripts/Game/Mission/MissionPrefabList.h"
#include "engine/GameObject.h"

namespace zg {

void MissionZombieAI::Start() {
    GuardZombieAI::Start();
    Speed = 2.f * Speed;
}

void MissionZombieAI::FixedUpdate() {
    // With no soldier found, Target keeps its last value.
    if (std::optional<Vector3> soldier = FindSoldier()) Target = *soldier;
}

std::optional<Vector3> MissionZombieAI::FindSoldier() const {
    MissionPlayerControl* control = MissionPlayerControl::Inst.Get();
    Transform* squad = control ? control->GetSoldierParent() : nullptr;
    if (!squad) return std::nullopt;
    const Vector3 self = transform().position();
    std::optional<Vector3> nearest;
    float best = 0.f;
    for (Transform* soldier : squad->children()) {
        const Vector3 at = soldier->position();
        const float d = Math::Distance(at, self);
        // The first soldier is taken whatever best holds; the strict comparison keeps the earlier
        // of equals, so distances 5, 3, 3 pick the second.
        if (!nearest || d < best) {
            nearest = at;
            best = d;
        }
    }
    return nearest;
}

const Prefab* MissionZombieAI::GetZombieDeadFx() {
    MissionPrefabList* list = MissionPrefabList::Inst.Get();
    // Null when no mission registry exists.
    return list ? list->ZombieDeadFx : nullptr;
}

} // namespace zg
