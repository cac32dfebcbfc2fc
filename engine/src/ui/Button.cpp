/*
 * Turns the scene's "Type.Method" strings into checked bindings on Awake, then runs them in order
 * on each press, before the onClick listeners. An entry that fails a check is logged and left out
 * while the others still bind. Bindings keep names, so Reflection is given the type or component
 * and the method name anew at each press.
 */
#include "engine/Button.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/internal/Reflection.h"

#include "scene/JsonValues.h"

namespace zg {

namespace {

// The first component of obj whose registered type is entry.
Component* ComponentOfType(const GameObject& obj, const TypeEntry& entry) {
    for (const std::unique_ptr<Component>& c : obj.components())
        if (ComponentRegistry::Instance().Find(*c) == &entry) return c.get();
    return nullptr;
}

} // namespace

void Button::Awake() {
    Selectable::Awake();
    // Without this, a second Awake would bind every call twice.
    _bound.clear();
    for (const SceneCall& call : sceneCalls) {
        const auto fail = [&](const std::string& what) {
            Debug::LogError("{0}: Button.onClick: {1}", detail::JsonValues::PathOf(gameObject()), what);
        };
        // Split at the first dot: "Door.Open" gives "Door" and "Open", while "Door", ".Open" and
        // "Door." are refused.
        const size_t dot = call.method.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == call.method.size()) {
            fail("\"" + call.method + "\" is not a \"Type.Method\"");
            continue;
        }
        const std::string type = call.method.substr(0, dot), name = call.method.substr(dot + 1);
        const TypeEntry* entry = ComponentRegistry::Instance().Find(type);
        if (!entry) {
            fail("no type \"" + type + "\"");
            continue;
        }
        // A null target means a static method is looked up.
        const GameObject* target = call.target.Get();
        const MethodInfo* method = target ? entry->FindMethod(name) : entry->FindStaticMethod(name);
        if (!method) {
            fail(type + (target ? " has no method \"" : " has no static method \"") + name + "\"");
            continue;
        }
        if (!method->parameters.empty()) {
            fail(call.method + " takes arguments; a bound call passes none");
            continue;
        }
        Component* component = target ? ComponentOfType(*target, *entry) : nullptr;
        if (target && !component) {
            fail("the object at \"" + detail::JsonValues::PathOf(*target) + "\" has no " + type);
            continue;
        }
        // isStatic is stored because a null target at press time must still tell a static call
        // from a component that has gone.
        _bound.push_back(Bound{component, target == nullptr, type, name});
    }
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    if (!IsInteractable()) return;
    for (size_t i = 0; i < _bound.size(); ++i) {
        // A copy, with the size read again each round, because the called method may change
        // _bound.
        const Bound b = _bound[i];
        Json result;
        std::string error;
        bool ok = false;
        if (b.isStatic)
            ok = Reflection::CallStatic(b.type, b.method, Json::array(), result, error);
        else if (Component* c = b.target.Get())
            ok = Reflection::Call(*c, b.method, Json::array(), result, error);
        else
            error = "the target of " + b.type + "." + b.method + " is gone";
        if (!ok) Debug::LogError("{0}: Button.onClick: {1}", detail::JsonValues::PathOf(gameObject()), error);
    }
    onClick.Invoke();
}

} // namespace zg
