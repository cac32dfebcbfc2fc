#include "game/Scripts/Game/Mission/MissionPrefabList.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Random.h"
#include "game/Scripts/Game/Mission/MissionPeopleAI.h"

#include <string>

namespace zg {
namespace {

// Every road target on the segment or its active descendants.
void SetTargetIndex(Transform& t, int32_t index) {
    if (!t.gameObject().activeInHierarchy()) return;
    std::vector<MissionPeopleAI*> targets;
    t.gameObject().GetComponents(targets);
    for (MissionPeopleAI* target : targets)
        target->Index = index;
    for (Transform* child : t.children())
        SetTargetIndex(*child, index);
}

} // namespace

void MissionPrefabList::Awake() {
    Inst = this;
}

void MissionPrefabList::GetRoads(Transform* parent, int32_t level, int32_t count) {
    std::vector<GameObject*> segments;
    std::string s;
    for (int32_t i = 0; i < count; ++i) {
        // In 64 bits and never negative, so that an edited level cannot pick
        // outside the designs.
        int64_t a = (static_cast<int64_t>(level) + i) % count;
        if (a < 0) a += count;
        // Two appends: GCC 12 at -O3 misreads "-" + std::to_string(a) as an overlapping copy.
        s += '-';
        s += std::to_string(a);
        GameObject* segment = nullptr;
        if (Roads.empty()) {
            Debug::LogError("CreateRoads: no road designs");
        } else {
            const int64_t d = a % static_cast<int64_t>(Roads.size());
            const Road& design = Roads[static_cast<size_t>(d)];
            const std::vector<const Prefab*>& variants = i % 2 == 1 ? design.People : design.Obstacle;
            if (variants.empty()) {
                Debug::LogError("CreateRoads: design {0} has no {1} variant", d,
                                i % 2 == 1 ? "People" : "Obstacle");
            } else {
                const int32_t pick = Random::Range(0, static_cast<int32_t>(variants.size()));
                segment = Instantiate(variants[static_cast<size_t>(pick)]);
                if (!segment) Debug::LogError("CreateRoads: design {0} variant {1} is missing", d, pick);
            }
        }
        // An empty place keeps its length, so the end stays at 14 x count.
        segments.push_back(segment);
    }
    Debug::Log("CreateRoads {0}", s);
    GameObject* end = Instantiate(EndRoad);
    if (!end) Debug::LogError("CreateRoads: no end segment");
    segments.push_back(end);

    float z = 0.f;
    for (size_t k = 0; k < segments.size(); ++k, z += SegmentLength) {
        GameObject* segment = segments[k];
        if (!segment) continue;
        segment->transform().SetPosition(Vector3(0, 0, z));
        if (parent) segment->transform().SetParent(parent);
        SetTargetIndex(segment->transform(), static_cast<int32_t>(k));
    }
}

} // namespace zg
