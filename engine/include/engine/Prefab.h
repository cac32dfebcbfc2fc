#pragma once
// Prefab is a template object tree read from assets/prefabs/<name>.json and
// checked when it is loaded, so Instantiate cannot fail on bad data. The Prefab's
// address is its identity for as long as the run lasts.

#include "engine/Math.h"

#include <memory>
#include <string>

namespace zg {

class GameObject;
class Transform;
class Prefab;
namespace detail {
struct ObjectDesc;
// The checked description a prefab builds from, for the loader (SceneLoader.h).
const ObjectDesc& DescOf(const Prefab& prefab);
} // namespace detail

class Prefab {
public:
    Prefab(std::string name, std::unique_ptr<detail::ObjectDesc> root);
    ~Prefab();
    const std::string& name() const { return _name; }
    Vector3 position() const;
    Quaternion rotation() const;

private:
    friend const detail::ObjectDesc& detail::DescOf(const Prefab& prefab);
    std::string _name;
    std::unique_ptr<detail::ObjectDesc> _root;
};

// A full copy of the prefab in the active scene, named "<name>(Clone)", awake and
// enabled (when the prefab's root is active) before this returns.
GameObject* Instantiate(const Prefab* prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab* prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

} // namespace zg
