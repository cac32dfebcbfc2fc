#pragma once
// Component is anything attached to a GameObject. It never outlives its object
// and is always reached through its object's lookups or a Ref. Behaviour adds
// the enabled switch; MonoBehaviour (its own header) adds the lifecycle.

#include "engine/Ref.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zg {

class GameObject;
class MonoBehaviour;
class Transform;

namespace detail {
class EngineCore;
}

class Component : public Handled {
public:
    ~Component() override = default;

    // Components come from slabs by size class, so the behaviours of a crowd
    // sit side by side in memory, apart from objects and transforms, and the
    // frame hooks stream through them (main thread only).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    GameObject& gameObject() const { return *_gameObject; }
    // Kept by the component itself: behaviours ask for it all the time, and
    // going through the object costs a read of the object's memory.
    Transform& transform() const { return *_transform; }
    const std::string& name() const;
    bool CompareTag(const std::string& tag) const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    bool IsDestroying() const { return _destroyPending; }
    // Whether this is a MonoBehaviour (AsMonoBehaviour in MonoBehaviour.h casts without a dynamic_cast).
    bool IsMonoBehaviour() const { return _mono; }

    // Called after a tool (the driver, a test through reflection) has set one
    // of the registered fields by name, for a component that keeps something
    // worked out from its fields.
    virtual void OnValidate() {}

private:
    friend class GameObject;
    friend class MonoBehaviour;
    friend class detail::EngineCore;
    GameObject* _gameObject = nullptr;
    Transform* _transform = nullptr; // its object's
    bool _destroyPending = false;
    bool _mono = false;
};

class Behaviour : public Component {
public:
    bool enabled() const { return _enabled; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

protected:
    // Called when the enabled switch changes on an object that is active.
    virtual void EnabledChanged(bool) {}

    // The switch itself, for a type that registers it as its field "enabled",
    // so that reading the field is reading the switch. The loader writes it
    // before the object wakes (a behaviour loaded disabled never runs
    // OnEnable); reflection writes it and calls OnValidate, which must then
    // call EnabledWritten so that the lifecycle follows, as SetEnabled's does.
    static bool Behaviour::*EnabledSwitch() { return &Behaviour::_enabled; }
    void EnabledWritten();

private:
    bool _enabled = true;
};

} // namespace zg
