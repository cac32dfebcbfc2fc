#pragma once
// Scene and prefab files, read and checked into descriptions, then built into objects.
// Checking happens once, when a file is read: every type, field, value and
// reference is verified and each field's value converted into a typed value,
// so building a desc cannot fail and reads no JSON. A reference to an object of
// the same file is kept as the target's position in the file's tree (and the
// target's component slot), so a build finds it by index: no map, no path.

#include "engine/Math.h"
#include "engine/Reflect.h"

#include "scene/AnyValue.h"
#include "scene/JsonValues.h"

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

// A reference inside a field's value to an object of the same file.
struct FieldLink {
    // From the field to the Ref; empty when the field is the Ref.
    std::vector<ValueStep> steps;
    const TypeDesc* type;
    const ObjectDesc* target;
    // ComponentRef: the target's component it points at; 0 is the Transform.
    uint32_t component = 0;
};

struct FieldDesc {
    const FieldInfo* field;
    AnyValue value;
    std::vector<FieldLink> links;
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
    // The object's own transform when it is not a plain one (a RectTransform),
    // with its fields; type null: a plain Transform. Its fields hold no references.
    ComponentDesc transform{nullptr, {}};
    std::vector<ComponentDesc> components;
    std::vector<std::unique_ptr<ObjectDesc>> children;
    const Prefab* prefab = nullptr;
    // A scene's invisible root, whose children are the scene's top-level objects.
    bool sceneRoot = false;
    // Position in the file's tree, depth first, the file's root being 0; set once the file is read.
    uint32_t index = 0;

    // Set on a file's root once the file is read: the descs in its tree, and
    // every field whose value holds references, for the second pass of a build.
    struct LinkedField {
        uint32_t object;
        uint32_t component;
        const FieldDesc* field;
    };
    uint32_t treeSize = 0;
    // Levels of the tree, the file's root being one (a scene's invisible root none).
    uint32_t treeHeight = 0;
    std::vector<LinkedField> linkedFields;
    // On a prefab's root: the name its instances take.
    std::string cloneName;

    const ObjectDesc* Find(const std::string& path) const;
    // A deep copy into dst, with the copy's own references pointing into the copy.
    void CopyTo(ObjectDesc& dst) const;
};

struct SceneDesc {
    std::string name;
    std::unique_ptr<ObjectDesc> root;
};

// Limits that keep every walk over a tree (reading, copying, building, the
// transforms at run time) within the stack and memory: a file's objects,
// prefab copies included, nest at most MaxDepth levels deep, and a file holds
// at most MaxObjects of them.
class SceneLoader {
public:
    static constexpr size_t MaxDepth = 256;
    static constexpr size_t MaxObjects = 1u << 20;

    // Files under the assets folder, read into a description; null with one line in error.
    static std::unique_ptr<SceneDesc> ReadScene(Assets& assets, const std::string& name, std::string& error);
    static std::unique_ptr<ObjectDesc> ReadPrefab(Assets& assets, const std::string& name,
                                                  std::string& error);
    // The same from text that stands for the file of that name (what a file read goes through).
    static std::unique_ptr<SceneDesc> ReadSceneText(Assets& assets, const std::string& name,
                                                    const std::string& text, std::string& error);
    static std::unique_ptr<ObjectDesc> ReadPrefabText(Assets& assets, const std::string& name,
                                                      const std::string& text, std::string& error);
    // Builds the scene's objects into scene; returns the top-level objects, not yet awake.
    static std::vector<GameObject*> Build(const SceneDesc& desc, Scene& scene);
    // Builds a prefab's tree into scene under parent, its root named as a clone; not yet awake.
    static GameObject* Build(const ObjectDesc& prefabRoot, Scene& scene, Transform* parent);
};

} // namespace zg::detail
