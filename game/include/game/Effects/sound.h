#pragma once
// sound sits on an animator state: each time the state is entered it plays the
// sound named str, with a chance of gl percent, through the soundResources of
// the object tagged "gameManage". gl 100 always plays; 0 or less never does.

#include "engine/StateMachineBehaviour.h"

#include <string>

namespace zg {

class sound : public StateMachineBehaviour {
public:
    std::string str;
    float gl = 100.f;

    void OnStateEnter(Animator& animator, int stateIndex) override;
};

} // namespace zg
