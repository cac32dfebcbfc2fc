#pragma once
// Animator is a small state machine over named bool parameters. Each state has
// a condition ("idle", "!idle" or "" for always) and a motion the renderer plays;
// after every Update the first state whose condition holds is the current one,
// and entering a state calls OnStateEnter on that state's behaviours.
// The machine is only looked at again once something may have changed it (a
// SetBool that changes a value, enabling, a field set by name), since a crowd
// has thousands of animators that sit in one state for seconds; code that
// changes parameters or states directly calls Evaluate.

#include "engine/MonoBehaviour.h"
#include "engine/StateMachineBehaviour.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zg {

enum class AnimatorMotion { None, Idle, Run, Attack, Die };

struct AnimatorParameter {
    std::string name;
    bool value = false;
};

struct AnimatorState {
    std::string name;
    std::string when;
    AnimatorMotion motion = AnimatorMotion::None;
    std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;
};

class Animator final : public MonoBehaviour {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;

    // An unknown name adds the parameter.
    void SetBool(const std::string& name, bool value);
    bool GetBool(std::string_view name) const;
    // -1 before the first evaluation or with no matching state.
    int currentState() const { return _current; }
    const AnimatorState* current() const;
    // Game seconds since the current state was entered.
    float stateTime() const { return _stateTime; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnValidate() override { _stale = true; }
    // Picks the state now; LateUpdate does this when something changed.
    void Evaluate();

private:
    bool Holds(const std::string& condition) const;
    bool _stale = true;
    int _current = -1;
    float _stateTime = 0.f;
};

} // namespace zg
