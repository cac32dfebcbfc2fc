#pragma once
// Button is a Selectable that does something when clicked: a press and a
// release on it with no drag in between. A click first runs the calls bound in
// the scene file (its "onClick" field: [{"target": "Canvas/GameUI", "method":
// "GameUI.Play"}], a registered method without arguments of a component on the
// target object, or a static one when there is no target), then onClick's
// listeners added from code. The bound calls are resolved when the button
// wakes; one that names no such type, component or method is an error line
// that names the button's path, and is skipped. Nothing runs while the button
// is not interactable.

#include "engine/Ref.h"
#include "engine/Selectable.h"
#include "engine/UiEvent.h"

#include <string>
#include <vector>

namespace zg {

class Component;
class GameObject;

// A call bound in a scene file.
struct SceneCall {
    Ref<GameObject> target; // null: a static method
    std::string method;     // "Type.Method"
};

class Button final : public Selectable {
public:
    UiEvent onClick;
    std::vector<SceneCall> sceneCalls;

    void Awake() override;
    void OnPointerClick(PointerEventData& data) override;
    // What a click does.
    void Press();

private:
    struct Bound {
        Ref<Component> target;
        bool isStatic;
        std::string type, method;
    };
    std::vector<Bound> _bound;
};

} // namespace zg
