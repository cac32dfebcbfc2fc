/*
 * Runs a numbered road target that bullets wear down and that leaves a new soldier in its place
 * when it falls. Start rolls the health from the level and the segment Index, so Index has to be
 * set before Start runs.
 */
#include "game/Scripts/Game/Mission/MissionPeopleAI.h"

#include "game/Effects/soundResources.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/TextMesh.h"
#include "game/Scripts/Game/Battle/BulletAI.h"
#include "game/Scripts/Game/Battle/GameValue.h"
#include "game/Scripts/Game/Common/TempPools.h"
#include "game/Scripts/Game/Mission/MissionPlayerControl.h"
#include "game/Scripts/Game/Mission/MissionPrefabList.h"
#include "game/Scripts/Game/Mission/MissionRoadCreate.h"
#include "game/Scripts/Game/Mission/MissionSoldierAI.h"

#include <cmath>
#include <string>

namespace zg {
namespace {

// Halves to the even neighbour: the default rounding mode.
float RoundHalfEven(float v) {
    return std::nearbyint(v);
}

} // namespace

// One end of the health roll, rising toward the end of the road: at level 9 with 5 segments, index
// 0 gives 20 / 5 = 4 and index 4 gives 20 / 1 = 20. An index at or past the count divides by the
// whole count.
float MissionPeopleAI::HighHp(int32_t level, int32_t roadCount, int32_t index) {
    int64_t d = static_cast<int64_t>(roadCount) - index;
    if (d <= 0) d = roadCount;
    // A road of no ordinary segments would divide by zero; it counts as one.
    if (d <= 0) d = 1;
    return RoundHalfEven((static_cast<float>(level) + 11.f) / static_cast<float>(d));
}

void MissionPeopleAI::Start() {
    const int32_t level = GameValue::GetLevel();
    MissionRoadCreate* road = MissionRoadCreate::Inst.Get();
    const float high = HighHp(level, road ? road->RoadCount : 0, Index);
    const float low = static_cast<float>(level) + 1.f;
    Hp = RoundHalfEven(Random::Range(low, high));
    if (TextMesh* label = Text.Get()) label->text = std::to_string(static_cast<int64_t>(Hp));
}

void MissionPeopleAI::Hit(BulletAI& bullet) {
    // Destroy waits for the end of the frame, so another bullet can still land here; without this
    // test it would free a second soldier.
    if (Hp <= 0.f) return;
    Hp -= bullet.GetAtk();
    // Rounded up, so a target with 0.4 health left shows 1 and not 0 while it still stands.
    if (TextMesh* label = Text.Get()) label->text = std::to_string(static_cast<int64_t>(std::ceil(Hp)));
    if (Hp > 0.f) return;
    ShowDeadFx();
    Destroy(&gameObject());
    MissionPlayerControl* control = MissionPlayerControl::Inst.Get();
    if (!control) return;
    if (MissionSoldierAI* soldier = control->CreateSoldier(-1, &transform())) {
        soldier->State = MissionSoldierState::Create;
        soldier->Target = control->GetSoldier();
        soundResources::Cue("freed");
    }
}

void MissionPeopleAI::ShowDeadFx() {
    MissionPrefabList* list = MissionPrefabList::Inst.Get();
    TempPools::SpawnInGroup(list ? list->ObstacleBoomFx : nullptr, "ObstacleBoomFx", transform().position());
}

} // namespace zg
