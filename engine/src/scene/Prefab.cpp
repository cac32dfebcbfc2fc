/*
 * Makes live objects from a prefab's stored description: the tree is built in the parent's scene,
 * or in the active one without a parent, its root gets the asked pose, and only then is it
 * awakened.
 */
#include "engine/Prefab.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

#include "engine/internal/EngineCore.h"
#include "scene/SceneLoader.h"

namespace zg {

Prefab::Prefab(std::string name, std::unique_ptr<detail::ObjectDesc> root)
    : _name(std::move(name)), _root(std::move(root)) {}

// Defined here, where ObjectDesc is complete, as unique_ptr needs that to delete it.
Prefab::~Prefab() = default;

const detail::ObjectDesc& detail::DescOf(const Prefab& prefab) {
    return *prefab._root;
}

Vector3 Prefab::position() const {
    return _root->position;
}
Quaternion Prefab::rotation() const {
    return _root->rotation;
}

GameObject* Instantiate(const Prefab* prefab, Transform* parent) {
    if (!prefab) return nullptr;
    return Instantiate(prefab, prefab->position(), prefab->rotation(), parent);
}

GameObject* Instantiate(const Prefab* prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    if (!prefab) return nullptr;
    Engine& engine = Engine::Get();
    Scene& scene = parent ? *parent->gameObject().scene() : engine.activeScene();
    GameObject* obj = detail::SceneLoader::Build(detail::DescOf(*prefab), scene, parent);
    // Replaces the pose Build took from the description before anything awakens, so waking code
    // sees the final one.
    obj->transform().SetPosition(position);
    obj->transform().SetRotation(rotation);
    engine.core().Awaken(*obj);
    return obj;
}

} // namespace zg
