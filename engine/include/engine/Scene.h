#pragma once
// Scene owns its objects. Objects are kept in creation order, which is the
// order of every scene-wide search. A scene's objects die with it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zg {

class GameObject;

namespace detail {
class EngineCore;
}

class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    std::vector<GameObject*> GetRootGameObjects() const;
    // The object at a "/"-separated path from one of the roots ("Canvas/Setup/btnClose"),
    // or nullptr; the first root of that name that has the rest of the path wins.
    GameObject* Find(std::string_view path) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }
    int objectCount() const { return static_cast<int>(_objects.size()); }

private:
    friend class detail::EngineCore;
    friend class GameObject;
    friend class LoaderAccess;
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _objects;
};

} // namespace zg
