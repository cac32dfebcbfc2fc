#pragma once
// ResultStarsUI makes the win screen's stars tell how well the end fight
// went: of the soldiers that reached the end marker, two thirds or more alive
// at the win earn three stars, a third or more two, fewer one. The stars are
// children "Star0" .. "Star2", each lit by its child "Fill"; each time the
// screen shows, the earned ones light one after another, StepSeconds of real
// time apart, each with a pop.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <array>
#include <cstdint>

namespace zg {

class GameObject;

class ResultStarsUI : public MonoBehaviour {
public:
    float StepSeconds = 0.3f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Stars for a share of the squad alive, 1 .. 3.
    static int32_t StarsFor(int32_t alive, int32_t atEnd);
    int32_t Earned() const { return _earned; }

private:
    std::array<Ref<GameObject>, 3> _fills;
    int32_t _earned = 3;
    int32_t _lit = 0;
    double _start = 0;
};

} // namespace zg
