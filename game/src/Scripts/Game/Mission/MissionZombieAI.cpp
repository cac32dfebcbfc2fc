/*
 * Gives a guard zombie its mission behaviour: it doubles the speed once and then, each fixed step,
 * aims at the nearest child of the squad.
 */
#include "game/Scripts/Game/Mission/MissionZombieAI.h"

#include "engine/GameObject.h"
#include "game/Scripts/Game/Common/Nearest.h"
#include "game/Scripts/Game/Mission/MissionPlayerControl.h"
#include "game/Scripts/Game/Mission/MissionPrefabList.h"

namespace zg {

void MissionZombieAI::Start() {
    GuardZombieAI::Start();
    Speed = 2.f * Speed;
}

void MissionZombieAI::FixedUpdate() {
    // When there is no control, squad or soldier, Target keeps its last value, so the zombie goes
    // on with the aim it had.
    if (std::optional<Vector3> soldier = FindSoldier()) Target = *soldier;
}

std::optional<Vector3> MissionZombieAI::FindSoldier() const {
    MissionPlayerControl* control = MissionPlayerControl::Inst.Get();
    Transform* squad = control ? control->GetSoldierParent() : nullptr;
    Transform* nearest = squad ? Nearest::ChildOf(*squad, transform().position()) : nullptr;
    if (!nearest) return std::nullopt;
    return nearest->position();
}

const Prefab* MissionZombieAI::GetZombieDeadFx() {
    MissionPrefabList* list = MissionPrefabList::Inst.Get();
    return list ? list->ZombieDeadFx : nullptr;
}

} // namespace zg
