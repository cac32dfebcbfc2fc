/*
 * Lays the mission road at start by passing the current level and RoadCount to MissionPrefabList,
 * which parents the segments to this node.
 */
#include "game/Scripts/Game/Mission/MissionRoadCreate.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/Scripts/Game/Battle/GameValue.h"
#include "game/Scripts/Game/Mission/MissionPrefabList.h"

namespace zg {

void MissionRoadCreate::Awake() {
    Inst = this;
}

void MissionRoadCreate::Start() {
    Level = GameValue::GetLevel();
    MissionPrefabList* list = MissionPrefabList::Inst.Get();
    if (!list) {
        Debug::LogError("");
        return;
    }
    list->GetRoads(&transform(), Level, RoadCount);
}

} // namespace zg
