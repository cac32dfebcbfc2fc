#pragma once
// MissionPeopleAI is a road target: it shows its hit points on a 3D label,
// loses them to bullets, and when they run out bursts, is destroyed and leaves a
// soldier of a random unlocked type on the spot (outside the squad, walking to
// the squad's first soldier in the end fight). Its hit points are drawn at start
// between level + 1 and (level + 11) / d, d being the number of ordinary
// segments from its own to the end (the whole count on the end segment, and
// never less than 1), each rounded half to even. At 0 or below it ignores hits,
// so one target makes at most one soldier.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <cstdint>

namespace zg {

class BulletAI;
class TextMesh;

class MissionPeopleAI : public MonoBehaviour {
public:
    Ref<TextMesh> Text;
    float Hp = 3.f;
    // The road segment holding this target; set by the road build before Start.
    int32_t Index = 0;

    void Start() override;
    void Hit(BulletAI& bullet);
    // The starting hit points' upper bound before the draw, for level, road count and index.
    static float HighHp(int32_t level, int32_t roadCount, int32_t index);

private:
    void ShowDeadFx();
};

} // namespace zg
