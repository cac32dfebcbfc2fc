#pragma once
// SceneProbe is the driver's view of the running game: objects by path, the
// tree, texts, values by name and where on the screen an object is. A path
// starts at a root object of the active scene ("Canvas/Setup/btnClose"), with
// an index for a name its siblings share ("Doors/Door[1]", see ObjectPath);
// kept objects are under "DontDestroyOnLoad/". A value is a component's field (the
// component named by its type as in scene files), a static field (a type and
// no path), or one of the object's own, as a scene file writes them (name,
// tag, layer, active, position, rotation, scale; and worldPosition to read).
// Values leave as JSON that the driver can print: floats in their shortest
// form, and the ones that are not numbers as "NaN", "Infinity", "-Infinity".
// Nothing here runs a frame or throws.

#include "driver/RequestParser.h"

#include "engine/Math.h"

#include <string>

namespace zg {
class Component;
class GameObject;
} // namespace zg

namespace zg::driver {

class SceneProbe {
public:
    static constexpr const char* KeptRoot = "DontDestroyOnLoad";

    // What a value is read from or written to; an empty name was not given.
    struct Subject {
        std::string path, component, field;
    };

    static GameObject* Find(const std::string& path, std::string& error);
    static std::string PathOf(const GameObject& obj);
    // The object and depth levels below it (negative: all), each with its own path.
    static Json Tree(const GameObject& obj, int depth);
    // Every root of the active scene, then the kept objects under their own root.
    static Json SceneTree(int depth);

    // The text of a UI text or a 3D text on the object.
    static bool TextOf(const GameObject& obj, std::string& text, std::string& error);
    // The first component of a registered type name on the object.
    static Component* ComponentOf(const GameObject& obj, const std::string& type, std::string& error);
    static std::string TypeName(const Component& c);

    static bool Read(const Subject& s, Json& value, std::string& error);
    // Writes value, and reads back into now what the written thing holds.
    static bool Write(const Subject& s, const Json& value, Json& now, std::string& error);

    // Where a finger on the object lands: the centre of a UI object's rectangle,
    // or a 3D object's place as the main camera projects it.
    static bool ScreenPoint(const GameObject& obj, Vector2& at, std::string& error);

    // A value for the reply: floats shortest, non-numbers as text.
    static void Tidy(Json& v);
    // A short, printable account of a value, for messages.
    static std::string Show(const Json& v);
    // A name in quotes, for messages.
    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

private:
    static Json Tree(const GameObject& obj, int depth, const std::string& path);
};

} // namespace zg::driver
