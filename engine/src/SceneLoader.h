#pragma once
// Scene and prefab files, read and checked into descriptions, then built into objects.
// Checking happens once, when a file is read: every type, field, value and
// reference is verified, so building a desc cannot fail.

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

struct ObjectDesc;

struct FieldDesc {
    const FieldInfo* field;
    nlohmann::json value;
    // The root that paths in this value start from: the file's root.
    const ObjectDesc* scope;
};

struct ComponentDesc {
    const TypeEntry* type;
    std::vector<FieldDesc> fields;
};

struct ObjectDesc {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
    std::vector<ComponentDesc> components;
    std::vector<std::unique_ptr<ObjectDesc>> children;
    const Prefab* prefab = nullptr;
    // A scene's invisible root, whose children are the scene's top-level objects.
    bool sceneRoot = false;

    const ObjectDesc* Find(const std::string& path) const;
    // A deep copy into dst, with the copy's own paths pointing into the copy.
    void CopyTo(ObjectDesc& dst) const;
};

struct SceneDesc {
    std::string name;
    std::unique_ptr<ObjectDesc> root;
};

class SceneLoader {
public:
    static std::unique_ptr<SceneDesc> ReadScene(Assets& assets, const std::string& name, std::string& error);
    static std::unique_ptr<ObjectDesc> ReadPrefab(Assets& assets, const std::string& name, std::string& error);
    // Builds the scene's objects into scene; returns the top-level objects, not yet awake.
    static std::vector<GameObject*> Build(const SceneDesc& desc, Scene& scene);
    // Builds one object tree into scene under parent; not yet awake.
    static GameObject* Build(const ObjectDesc& root, Scene& scene, Transform* parent);
};

} // namespace zg::detail
