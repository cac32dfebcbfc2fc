#pragma once
// GameObject is a named node of a scene: a Transform, an ordered list of
// components, a tag, a layer and an active switch. Its scene owns it; Destroy
// takes effect at the end of the frame (until then it is still found, counted
// and updated). activeInHierarchy is true when it and every ancestor are active.

#include "engine/Component.h"
#include "engine/MonoBehaviour.h"
#include "engine/SlabAllocator.h"
#include "engine/Transform.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace zg {

class Scene;
class MonoBehaviour;
class Prefab;

// An object's components, the Transform first.
using ComponentList =
    std::vector<std::unique_ptr<Component>, detail::SlabAllocator<std::unique_ptr<Component>>>;

class GameObject final : public Handled {
public:
    // A new empty object at the top level of the active scene.
    static GameObject* Create(const std::string& name = "GameObject");
    ~GameObject() override;

    // From slabs, as components are: a spawn costs no heap search.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    std::string name;
    std::string tag = "Untagged";

    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    Transform& transform() { return *_transform; }
    const Transform& transform() const { return *_transform; }
    Scene* scene() const { return _scene; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }
    bool IsDestroying() const { return _destroyPending; }
    // The prefab this object was instantiated from, if it is an instance's root.
    const Prefab* prefab() const { return _prefab; }

    template <class T> T* GetComponent() const {
        for (const std::unique_ptr<Component>& c : _components)
            if (T* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (const std::unique_ptr<Component>& c : _components)
            if (T* t = As<T>(c.get())) out.push_back(t);
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : _transform->children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const ComponentList& components() const { return _components; }

    template <class T> T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        static_assert(!std::is_base_of_v<Transform, T>,
                      "every object already has its transform; a RectTransform comes from the scene file");
        return static_cast<T*>(Attach(std::make_unique<T>(), detail::HookTableOf<T>()));
    }
    // By registered type name; null when the name is unknown.
    Component* AddComponent(const std::string& typeName);

    // First object with this tag, active scene first, then the objects kept across loads.
    static GameObject* FindWithTag(const std::string& tag);

private:
    friend class Scene;
    friend class Engine;
    friend class detail::EngineCore;

    // Whether a component is a T, by its dynamic type: a final T only by its
    // exact type, another by the cast. Both compare type names when the types
    // differ, and the answer for one dynamic type never changes, so the last
    // answers are kept by the address of their type's record: enough for every
    // type on a busy object, which a search for a T walks one after another.
    template <class T> static T* As(Component* c) {
        struct Seen {
            const std::type_info* type = nullptr;
            ptrdiff_t offset = 0; // from the component to its T, or Not
        };
        static constexpr ptrdiff_t Not = PTRDIFF_MIN;
        static constexpr unsigned Kept = 16;
        static Seen seen[Kept];
        static unsigned next = 0;
        const std::type_info* type = &typeid(*c);
        for (const Seen& s : seen)
            if (s.type == type)
                return s.offset == Not ? nullptr
                                       : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + s.offset);
        T* t = nullptr;
        if constexpr (std::is_final_v<T>)
            t = *type == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            t = dynamic_cast<T*>(c);
        seen[next++ % Kept] = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : Not};
        return t;
    }
    friend class Transform;
    friend class Behaviour;
    friend class LoaderAccess;
    // componentSlots: room for the Transform and the components the object will have.
    // transform: a RectTransform for a user-interface object; null, a plain one.
    explicit GameObject(std::string name, Scene* scene, size_t componentSlots = 1,
                        std::unique_ptr<Transform> transform = nullptr);

    // hooks: how to call the frame hooks of the component's type (detail::HookTableOf).
    Component* Attach(std::unique_ptr<Component> c, const detail::HookTable* hooks);
    void UpdateActiveInHierarchy(bool parentActive);
    // After SetParent: follow the new parent's activation and scene.
    void Reparented();
    void MoveToScene(Scene* scene);

    Transform* _transform = nullptr;
    ComponentList _components;
    Scene* _scene = nullptr;
    const Prefab* _prefab = nullptr;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyPending = false;
    bool _building = false;
    bool _dead = false;
};

template <class T> T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}

// Destroys at the end of the frame, or once delay game seconds have passed.
void Destroy(GameObject* obj, float delay = 0.f);
void Destroy(Component* component);
// Keeps a top-level object (and its children) across scene loads.
void DontDestroyOnLoad(GameObject* obj);

} // namespace zg
