/*
 * Creates game objects and keeps their active state and scene in step with the transform tree,
 * leaving the lifecycle callbacks to EngineCore. A scene owns its objects, and an object owns its
 * components. An object is active in the hierarchy when its own switch is on, its parent is active
 * and it is not being built; UpdateActiveInHierarchy carries changes down the tree.
 */
#include "engine/GameObject.h"

#include "engine/Engine.h"
#include "engine/MonoBehaviour.h"
#include "engine/Reflect.h"
#include "engine/Scene.h"
#include "engine/internal/EngineCore.h"

#include "engine/SlabAllocator.h"

#include <algorithm>

namespace zg {

void* GameObject::operator new(std::size_t size) {
    return detail::AllocateSmall(size);
}
void GameObject::operator delete(void* p, std::size_t size) noexcept {
    detail::FreeSmall(p, size);
}

GameObject::GameObject(std::string n, Scene* scene, size_t componentSlots,
                       std::unique_ptr<Transform> transform)
    : name(std::move(n)), _scene(scene) {
    _components.reserve(componentSlots);
    std::unique_ptr<Transform> t = transform ? std::move(transform) : std::make_unique<Transform>();
    t->_gameObject = this;
    _transform = t.get();
    t->_transform = _transform;
    // The Transform must be the first component: the destructor removes from the back and stops at
    // one.
    _components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go in reverse order of addition; the Transform last.
    while (_components.size() > 1)
        _components.pop_back();
}

GameObject* GameObject::Create(const std::string& name) {
    Scene& scene = Engine::Get().activeScene();
    auto obj = std::unique_ptr<GameObject>(new GameObject(name, &scene));
    // Set directly, since a new object has no parent to ask and no behaviours to call.
    obj->_activeInHierarchy = true;
    GameObject* raw = obj.get();
    scene._objects.push_back(std::move(obj));
    return raw;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    // While the object is being built only the switch is recorded; a later UpdateActiveInHierarchy
    // applies it.
    if (_building) return;
    Transform* p = _transform->parent();
    UpdateActiveInHierarchy(p ? p->gameObject()._activeInHierarchy : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && _activeSelf && !_building;
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // An object that was never laid out may still be the first child under the UI to show.
    const Transform* p = _transform->_parent;
    if (_transform->_inUi || (p && p->_inUi)) _transform->UiChanged();
    detail::EngineCore& core = Engine::Get().core();
    // Callbacks may add components or children; walk what is there by index.
    for (size_t i = 0; i < _components.size(); ++i) {
        if (MonoBehaviour* b = AsMonoBehaviour(_components[i].get())) {
            if (_activeInHierarchy != now) return; // a callback flipped us back
            if (now)
                core.Activated(*b);
            else
                core.Deactivated(*b);
        }
    }
    // Passes the field and not now, because the last callback may have flipped it after the check
    // in the loop.
    for (size_t i = 0; i < _transform->_children.size(); ++i)
        _transform->_children[i]->gameObject().UpdateActiveInHierarchy(_activeInHierarchy);
}

void GameObject::Reparented() {
    Transform* p = _transform->parent();
    // The scene changes first, so callbacks run by the active update already find the object in
    // its new scene.
    if (p && p->gameObject()._scene != _scene) MoveToScene(p->gameObject()._scene);
    if (!_building) UpdateActiveInHierarchy(p ? p->gameObject()._activeInHierarchy : true);
}

// Hands ownership from one scene's list to the other and takes the subtree along, so children stay
// in their parent's scene.
void GameObject::MoveToScene(Scene* target) {
    Scene* from = _scene;
    if (from == target) return;
    auto it = std::find_if(from->_objects.begin(), from->_objects.end(),
                           [this](const std::unique_ptr<GameObject>& o) { return o.get() == this; });
    if (it != from->_objects.end()) {
        target->_objects.push_back(std::move(*it));
        from->_objects.erase(it);
    }
    _scene = target;
    for (Transform* c : _transform->_children)
        c->gameObject().MoveToScene(target);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, const detail::HookTable* hooks) {
    c->_gameObject = this;
    c->_transform = _transform;
    Component* raw = c.get();
    // Linked and stored before Activated, because Awake and OnEnable may look at the object and
    // its components. Under an inactive object the behaviour is only registered, and wakes when
    // the object becomes active.
    _components.push_back(std::move(c));
    if (MonoBehaviour* b = AsMonoBehaviour(raw)) {
        b->_hookTable = hooks;
        detail::EngineCore& core = Engine::Get().core();
        core.Register(*b);
        if (_activeInHierarchy) core.Activated(*b);
    }
    return raw;
}

Component* GameObject::AddComponent(const std::string& typeName) {
    const TypeEntry* entry = ComponentRegistry::Instance().Find(typeName);
    // Gives null for an unknown name, a type that is no component, or a Transform, which the
    // object already has from its constructor.
    if (!entry || !entry->isComponent || entry->isTransform) return nullptr;
    return Attach(entry->makeComponent(), entry->hooks);
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    Engine& engine = Engine::Get();
    // The active scene is searched first, so its object wins when both scenes hold the tag.
    // Inactive and dead objects are passed over.
    for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
        for (const std::unique_ptr<GameObject>& o : scene->objects())
            if (o->_activeInHierarchy && !o->_dead && o->tag == tag) return o.get();
    return nullptr;
}

void Destroy(GameObject* obj, float delay) {
    if (obj) Engine::Get().core().RequestDestroy(*obj, delay);
}

void Destroy(Component* component) {
    if (component) Engine::Get().core().RequestDestroy(*component);
}

void DontDestroyOnLoad(GameObject* obj) {
    if (obj) Engine::Get().core().Keep(*obj);
}

} // namespace zg
