#pragma once
// Scene owns its objects. Objects are kept in creation order, which is the
// order of every scene-wide search. A scene's objects die with it.

#include <memory>
#include <string>
#include <vector>

namespace zg {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }
    int objectCount() const { return static_cast<int>(_objects.size()); }

private:
    friend class Engine;
    friend class GameObject;
    friend class LoaderAccess;
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _objects;
};

class SceneManager {
public:
    // Takes effect at the start of the next frame, after the current one ends.
    static void LoadScene(const std::string& name);
    static Scene& GetActiveScene();
};

} // namespace zg
