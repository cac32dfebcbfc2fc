/*
 * Finds scene objects by path and, when one is missing, logs the full path and returns null for
 * the caller to handle.
 */
#include "game/Scripts/Common/SceneLookup.h"

#include "engine/Log.h"

namespace zg {

// Climbs to the topmost parent and puts each name in front, so the result reads from the root
// down, as in "Canvas/Panel/Title".
std::string SceneLookup::PathOf(const Transform& t) {
    std::string path = t.gameObject().name;
    for (const Transform* p = t.parent(); p; p = p->parent())
        path = p->gameObject().name + "/" + path;
    return path;
}

Transform* SceneLookup::Require(const Transform& root, std::string_view path) {
    Transform* t = root.Find(path);
    if (!t) Missing(root, path, nullptr);
    return t;
}

GameObject* SceneLookup::RequireObject(const Transform& root, std::string_view path) {
    Transform* t = Require(root, path);
    return t ? &t->gameObject() : nullptr;
}

void SceneLookup::Missing(const Transform& root, std::string_view path, const char* kind) {
    if (kind)
        Debug::LogError("{0}/{1} has no {2}", PathOf(root), path, kind);
    else
        Debug::LogError("{0}/{1} is missing", PathOf(root), path);
}

} // namespace zg
