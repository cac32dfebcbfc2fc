#pragma once
// SceneLookup finds the objects a screen needs by their exact child paths and
// names what is missing: a missing object or component is one error line
// with the path from the scene's root ("Canvas/GameUI/Coin/Text"), and the
// caller goes on without it, as the game does with every missing child.

#include "engine/GameObject.h"
#include "engine/Transform.h"

#include <string>
#include <string_view>

namespace zg {

class SceneLookup {
public:
    // "Canvas/GameUI", from the top of its scene.
    static std::string PathOf(const Transform& t);
    // The child at path under root, or null after an error line.
    static Transform* Require(const Transform& root, std::string_view path);
    static GameObject* RequireObject(const Transform& root, std::string_view path);
    // The component on the child at path, or null after an error line.
    template <class T> static T* Require(const Transform& root, std::string_view path, const char* kind);

private:
    static void Missing(const Transform& root, std::string_view path, const char* kind);
};

template <class T> T* SceneLookup::Require(const Transform& root, std::string_view path, const char* kind) {
    Transform* t = Require(root, path);
    if (!t) return nullptr;
    T* c = t->gameObject().template GetComponent<T>();
    if (!c) Missing(root, path, kind);
    return c;
}

} // namespace zg
