#include "engine/Animator.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace zg {

void Animator::SetBool(const std::string& name, bool value) {
    for (AnimatorParameter& p : parameters)
        if (p.name == name) {
            _stale |= p.value != value;
            p.value = value;
            return;
        }
    parameters.push_back(AnimatorParameter{name, value});
    _stale = true;
}

bool Animator::GetBool(std::string_view name) const {
    for (const AnimatorParameter& p : parameters)
        if (p.name == name) return p.value;
    return false;
}

const AnimatorState* Animator::current() const {
    return _current >= 0 && _current < static_cast<int>(states.size())
               ? &states[static_cast<size_t>(_current)]
               : nullptr;
}

bool Animator::Holds(const std::string& condition) const {
    if (condition.empty()) return true;
    if (condition[0] == '!') return !GetBool(std::string_view(condition).substr(1));
    return GetBool(condition);
}

void Animator::OnEnable() {
    // Re-entering the hierarchy starts the machine over, as a fresh controller would.
    _current = -1;
    _stale = true;
    transform()._animator = this;
}

void Animator::OnDisable() {
    if (transform()._animator == this) transform()._animator = nullptr;
}

void Animator::Evaluate() {
    // Cleared first: a state's behaviours may set parameters as it is entered.
    _stale = false;
    int next = -1;
    for (size_t i = 0; i < states.size(); ++i)
        if (Holds(states[i].when)) {
            next = static_cast<int>(i);
            break;
        }
    if (next == _current) return;
    _current = next;
    _stateTime = 0.f;
    if (next < 0) return;
    // Behaviours may change parameters; the new state is still entered fully.
    for (std::unique_ptr<StateMachineBehaviour>& b : states[static_cast<size_t>(next)].behaviours)
        if (b) b->OnStateEnter(*this, next);
}

void Animator::LateUpdate() {
    _stateTime += Time::deltaTime();
    if (_stale) Evaluate();
}

} // namespace zg
