#pragma once
// Scene and prefab files, read and checked into specs, then built into objects.
// Checking happens once, when a file is read: every type, field, value and
// reference is verified, so building a spec cannot fail.

#include "engine/Math.h"
#include "engine/Reflect.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zg {
class Assets;
class GameObject;
class Scene;
class Transform;
class Prefab;
} // namespace zg

namespace zg::detail {

struct ObjectSpec;

struct FieldSpec {
    const FieldInfo* field;
    nlohmann::json value;
    // The root that paths in this value start from: the file's root.
    const ObjectSpec* scope;
};

struct ComponentSpec {
    const TypeEntry* type;
    std::vector<FieldSpec> fields;
};

struct ObjectSpec {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
    std::vector<ComponentSpec> components;
    std::vector<std::unique_ptr<ObjectSpec>> children;
    const Prefab* prefab = nullptr;
    // A scene's invisible root, whose children are the scene's top-level objects.
    bool sceneRoot = false;

    const ObjectSpec* Find(const std::string& path) const;
    // A deep copy into dst, with the copy's own paths pointing into the copy.
    void CopyTo(ObjectSpec& dst) const;
};

struct SceneSpec {
    std::string name;
    std::unique_ptr<ObjectSpec> root;
};

class SceneLoader {
public:
    static std::unique_ptr<SceneSpec> ReadScene(Assets& assets, const std::string& name, std::string& error);
    static std::unique_ptr<ObjectSpec> ReadPrefab(Assets& assets, const std::string& name, std::string& error);
    // Builds the scene's objects into scene; returns the top-level objects, not yet awake.
    static std::vector<GameObject*> Build(const SceneSpec& spec, Scene& scene);
    // Builds one object tree into scene under parent; not yet awake.
    static GameObject* Build(const ObjectSpec& root, Scene& scene, Transform* parent);
};

} // namespace zg::detail
