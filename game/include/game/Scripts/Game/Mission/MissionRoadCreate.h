#pragma once
// MissionRoadCreate builds the level's road at start, under its own transform,
// from the stored level and RoadCount (the number of ordinary segments, set in
// the scene). Road targets read RoadCount for their hit points. One per scene,
// published in Inst at creation.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <cstdint>

namespace zg {

class MissionRoadCreate : public MonoBehaviour {
public:
    static inline Ref<MissionRoadCreate> Inst;

    int32_t Level = 0;
    int32_t RoadCount = 0;

    void Awake() override;
    void Start() override;
};

} // namespace zg
