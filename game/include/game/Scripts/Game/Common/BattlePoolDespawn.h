#pragma once
// BattlePoolDespawn returns its object to its pool ShowTime seconds of game time
// after each activation, at the first fixed step past that time; a paused game
// keeps it out.

#include "engine/MonoBehaviour.h"

namespace zg {

class BattlePoolDespawn : public MonoBehaviour {
public:
    float ShowTime = 10.f;

    void OnEnable() override;
    void FixedUpdate() override;

private:
    float _time = 0.f;
};

} // namespace zg
