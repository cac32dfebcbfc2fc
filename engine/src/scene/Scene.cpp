/*
 * Lists a scene's top-level objects and finds an object by a path of plain names from the top.
 */
#include "engine/Scene.h"

#include "engine/GameObject.h"

namespace zg {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const std::unique_ptr<GameObject>& o : _objects)
        if (!o->transform().parent()) roots.push_back(o.get());
    return roots;
}

GameObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view top = path.substr(0, slash);
    // When roots share a name, each is tried in order until the rest of the path is found below
    // one.
    for (const std::unique_ptr<GameObject>& o : _objects) {
        if (o->transform().parent() || o->name != top) continue;
        if (slash == std::string_view::npos) return o.get();
        if (Transform* t = o->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

} // namespace zg
