/*
 * Lists the scene's objects whose transform has no parent; the scene keeps ownership of them.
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

} // namespace zg
