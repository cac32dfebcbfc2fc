#pragma once
// ObjectPath names every live object of a scene by one path of its own, and
// finds it again by that path: the driver's requests and conditions, taps,
// and object references read and set through reflection all go through here.
// A path is its steps from a root, '/'-separated ("Canvas/Setup/btnClose").
// A step is a name, or a name and an index among the siblings of that name,
// counted from 0 in sibling order (roots in the scene's order): the second of
// three doors is "Doors/Door[1]", and the first is "Doors/Door", the same as
// "Doors/Door[0]". Of() writes the index whenever it is not 0, so no two
// objects share a path.
//
// Every path that named an object before indices existed names the same one:
// a step without an index is the first sibling of that name (at the root, the
// first root of that name under which the rest of the path is found, as
// Scene::Find has it), and a step that reads as indexed but finds no such
// sibling is tried as a whole name. A name that itself ends in "[n]" is
// written with its index ("Slot[2][0]"). A name holding '/' cannot be named.
// Nothing here changes what the game's own lookups (Transform::Find,
// Scene::Find) do.

#include <string>
#include <string_view>

namespace zg {

class GameObject;
class Scene;

class ObjectPath {
public:
    static GameObject* Find(const Scene& scene, std::string_view path);
    // The object's path in its own scene.
    static std::string Of(const GameObject& obj);
    // The step for the object named name that has index earlier siblings of that name.
    static std::string Step(const std::string& name, int index);
};

} // namespace zg
