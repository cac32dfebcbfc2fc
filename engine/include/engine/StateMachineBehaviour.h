#pragma once
// StateMachineBehaviour is attached to an animator state, not to an object: the
// Animator calls OnStateEnter on the state's behaviours each time it enters it.

namespace zg {

class Animator;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, int stateIndex) {
        (void)animator;
        (void)stateIndex;
    }
};

} // namespace zg
