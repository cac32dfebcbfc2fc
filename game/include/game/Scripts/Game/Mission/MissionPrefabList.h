#pragma once
// MissionPrefabList is the level scene's registry of templates (soldiers by
// type index, zombie kinds, effects, the road designs and the end segment) and
// the road builder. One per scene, published in Inst at creation, so that every
// other behaviour of the scene may use it from its own Start on.
//
// GetRoads lays count ordinary segments and the end segment along +z, 14 units
// apart from z = 0: segment i uses design (level + i) mod count (taken modulo
// the number of designs), an Obstacle variant at even i and a People variant at
// odd i, picked at random; every road target on a segment learns the segment's
// number. A design list or variant list that is empty, or a missing end
// segment, leaves its place empty with an error, so the spacing never shifts.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"
#include "game/Scripts/Game/Mission/Road.h"

#include <cstdint>
#include <vector>

namespace zg {

class Prefab;
class Transform;

class MissionPrefabList : public MonoBehaviour {
public:
    static inline Ref<MissionPrefabList> Inst;
    static constexpr float SegmentLength = 14.f;

    std::vector<Road> Roads;
    const Prefab* EndRoad = nullptr;
    std::vector<const Prefab*> Soldiers;
    const Prefab* FireFx = nullptr;
    const Prefab* ObstacleBoomFx = nullptr;
    const Prefab* SoldierDeadFx = nullptr;
    std::vector<const Prefab*> Zombies;
    const Prefab* ZombieDeadFx = nullptr;

    void Awake() override;
    void GetRoads(Transform* parent, int32_t level, int32_t count);
};

} // namespace zg
