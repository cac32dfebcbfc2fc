/*
 * Lets a driver look into the running game and change it, with values passed as JSON. An object is
 * named by a path, which is resolved in the active scene or, under the KeptRoot prefix, in the
 * persistent one. From there a field is either one of the object's own values, handled here, or a
 * component's, handled through reflection; with no path, a component name reaches a static field.
 * Floats pass through Tidy on the way out, and a write reads the value back so the caller sees
 * what the game really holds. The same paths label the nodes of the tree dump and the errors about
 * points on the screen.
 */
#include "SceneProbe.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/FloatChars.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Project.h"
#include "engine/RectTransform.h"
#include "engine/Reflect.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/internal/EngineCore.h"
#include "engine/internal/ObjectPath.h"
#include "engine/internal/Reflection.h"
#include "engine/internal/UiWorld.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace zg::driver {
namespace {

// Tidied so that a component of 0.1f is shown as 0.1 and not as the longer double it widens to.
Json Vec(const Vector3& v) {
    Json out = Json::array({v.x, v.y, v.z});
    SceneProbe::Tidy(out);
    return out;
}

// Fills out one component at a time, so [1, 2, "x"] changes two of them and then fails. Use out
// only after a true return. A number too large for a float counts as an error, not as infinity.
bool ReadVec(const Json& v, Vector3& out, std::string& error) {
    bool ok = v.is_array() && v.size() == 3;
    for (size_t i = 0; ok && i < 3; ++i) {
        ok = v[i].is_number() && std::isfinite(v[i].get<double>()) &&
             std::fabs(v[i].get<double>()) <= std::numeric_limits<float>::max();
        if (ok) out[static_cast<int>(i)] = static_cast<float>(v[i].get<double>());
    }
    if (!ok) error = "expected [x, y, z] of finite numbers, got " + SceneProbe::Show(v);
    return ok;
}

// The object's own values, as a scene file writes them.
bool ReadOwn(const GameObject& obj, const std::string& field, Json& out, std::string& error) {
    const Transform& t = obj.transform();
    if (field == "name")
        out = obj.name;
    else if (field == "tag")
        out = obj.tag;
    else if (field == "layer")
        out = Project::Current().LayerName(obj.layer());
    else if (field == "active")
        out = obj.activeSelf();
    else if (field == "position")
        out = Vec(t.localPosition());
    else if (field == "rotation")
        out = Vec(t.localEulerAngles());
    else if (field == "scale")
        out = Vec(t.localScale());
    else if (field == "worldPosition")
        out = Vec(t.position());
    else {
        error = "an object has no field " + SceneProbe::Quoted(field) +
                " (name, tag, layer, active, position, rotation, scale, worldPosition; or give a component)";
        return false;
    }
    return true;
}

// Checks the value before touching the object, so a refused write changes nothing. Position,
// rotation and scale are the local ones, as in ReadOwn.
bool WriteOwn(GameObject& obj, const std::string& field, const Json& v, std::string& error) {
    Transform& t = obj.transform();
    Vector3 vec;
    if (field == "active") {
        if (!v.is_boolean()) {
            error = "active: expected true or false, got " + SceneProbe::Show(v);
            return false;
        }
        obj.SetActive(v.get<bool>());
    } else if (field == "position" || field == "rotation" || field == "scale") {
        if (!ReadVec(v, vec, error)) {
            error = field + ": " + error;
            return false;
        }
        if (field == "position")
            t.SetLocalPosition(vec);
        else if (field == "rotation")
            t.SetLocalEulerAngles(vec);
        else
            t.SetLocalScale(vec);
    } else if (field == "name" || field == "tag" || field == "layer") {
        if (!v.is_string()) {
            error = field + ": expected a string, got " + SceneProbe::Show(v);
            return false;
        }
        const std::string s = v.get<std::string>();
        if (field == "name") {
            obj.name = s;
        } else if (field == "tag") {
            if (!Project::Current().HasTag(s)) {
                error = "tag: " + SceneProbe::Quoted(s) + " is not a tag of the project";
                return false;
            }
            obj.tag = s;
        } else {
            // A negative index is how an unknown layer name shows, and it must not reach SetLayer.
            const int layer = Project::Current().LayerIndex(s);
            if (layer < 0) {
                error = "layer: " + SceneProbe::Quoted(s) + " is not a layer of the project";
                return false;
            }
            obj.SetLayer(layer);
        }
    } else if (field == "worldPosition") {
        error = "worldPosition is read only; set position";
        return false;
    } else {
        // Reached only with a field that ReadOwn does not know either, so the call is there for
        // its error message and returns false. A field added to ReadOwn needs its own branch
        // above, or writing it would report success and change nothing.
        Json ignored;
        return ReadOwn(obj, field, ignored, error);
    }
    return true;
}

// The float a text names, for the values that JSON numbers cannot carry.
bool NonNumber(const Json& v, float& out) {
    // The three spellings are the ones Tidy writes, so a value that was read can be written back
    // as it stands.
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    if (s == "NaN")
        out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "Infinity")
        out = std::numeric_limits<float>::infinity();
    else if (s == "-Infinity")
        out = -std::numeric_limits<float>::infinity();
    else
        return false;
    return true;
}

// A float field set to a non-number directly: the scene files' reader takes finite numbers only.
bool WriteNonNumber(const FieldInfo* f, void* owner, const Json& v) {
    // False means only that this case does not apply, and no error is set; the caller then goes on
    // to reflection. f may be null for an unknown type or field, and owner is null for a static
    // field.
    float value = 0;
    if (!f || f->type->kind != FieldKind::Float || !NonNumber(v, value)) return false;
    *static_cast<float*>(f->address(owner)) = value;
    return true;
}

} // namespace

// Gives null and sets error when there is no engine, no path or no such object. The pointer is
// borrowed from the scene.
GameObject* SceneProbe::Find(const std::string& path, std::string& error) {
    Engine* engine = Engine::Current();
    if (!engine) {
        error = "no game is running";
        return nullptr;
    }
    if (path.empty()) {
        error = "an empty path names no object";
        return nullptr;
    }
    const std::string kept = std::string(KeptRoot) + "/";
    GameObject* obj = nullptr;
    if (path == KeptRoot) {
        error = SceneProbe::Quoted(path) + " holds the kept objects; name one under it";
        return nullptr;
    }
    // kept ends in a slash, so an object of the active scene whose name merely begins with
    // KeptRoot is still looked up there. For KeptRoot followed by /A/B, the persistent scene is
    // asked for A/B.
    if (path.rfind(kept, 0) == 0)
        obj = ObjectPath::Find(engine->persistentScene(), std::string_view(path).substr(kept.size()));
    else
        obj = ObjectPath::Find(engine->activeScene(), path);
    if (!obj) error = "no object at path " + SceneProbe::Quoted(path);
    return obj;
}

// The counterpart of Find: the prefix it adds for objects of the persistent scene is the one Find
// strips off.
std::string SceneProbe::PathOf(const GameObject& obj) {
    std::string path = ObjectPath::Of(obj);
    Engine* engine = Engine::Current();
    if (engine && obj.scene() == &engine->persistentScene()) path = std::string(KeptRoot) + "/" + path;
    return path;
}

// Prefers the registered name, then falls back on the C++ type. ComponentOf compares against this
// result, so the name shown in a tree is the name to ask for.
std::string SceneProbe::TypeName(const Component& c) {
    if (const TypeEntry* e = ComponentRegistry::Instance().Find(c)) return e->name;
    // Compares the exact dynamic type, so a class derived from Transform does not match and goes
    // on to its own name.
    if (typeid(c) == typeid(Transform)) return "Transform";
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, which is why the deleter is std::free. The
    // mangled name is used if demangling fails.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status), std::free);
    std::string out = status == 0 && name ? name.get() : typeid(c).name();
    return out.rfind("zg::", 0) == 0 ? out.substr(4) : out;
}

Json SceneProbe::Tree(const GameObject& obj, int depth) {
    return Tree(obj, depth, PathOf(obj));
}

// The path is handed down and not worked out again for each node, so it must be the one that
// belongs to obj.
Json SceneProbe::Tree(const GameObject& obj, int depth, const std::string& path) {
    Json node = Json::object();
    node["name"] = obj.name;
    node["path"] = path;
    node["active"] = obj.activeInHierarchy();
    node["activeSelf"] = obj.activeSelf();
    node["tag"] = obj.tag;
    node["layer"] = Project::Current().LayerName(obj.layer());
    Json components = Json::array();
    for (const std::unique_ptr<Component>& c : obj.components())
        components.push_back(TypeName(*c));
    node["components"] = std::move(components);
    const Transform& t = obj.transform();
    // At depth 0 an object with children gives only their number, while one without still gets an
    // empty list. Depth 1 therefore shows the object and its children, with a childCount on each
    // child that has some of its own. A negative depth does not meet 0 on the way down, so it
    // shows the whole subtree.
    if (depth == 0 && t.childCount() > 0) {
        node["childCount"] = t.childCount();
    } else {
        Json children = Json::array();
        // Each child's path from the count of its name so far, not a walk of
        // its siblings for every one of a crowd.
        std::unordered_map<std::string, int> seen;
        for (const Transform* child : t.children()) {
            const GameObject& o = child->gameObject();
            // The count is taken before it goes up: the first child named Coin passes 0 to Step,
            // the second passes 1.
            children.push_back(Tree(o, depth - 1, path + "/" + ObjectPath::Step(o.name, seen[o.name]++)));
        }
        node["children"] = std::move(children);
    }
    return node;
}

Json SceneProbe::SceneTree(int depth) {
    Json roots = Json::array();
    Engine* engine = Engine::Current();
    if (!engine) return roots;
    std::unordered_map<std::string, int> seen;
    for (const GameObject* root : engine->activeScene().GetRootGameObjects())
        roots.push_back(Tree(*root, depth, ObjectPath::Step(root->name, seen[root->name]++)));
    const std::vector<GameObject*> kept = engine->persistentScene().GetRootGameObjects();
    if (!kept.empty()) {
        // This node stands for no real object. It has a name, a path and children, but no active,
        // tag, layer or components.
        Json node = Json::object();
        node["name"] = KeptRoot;
        node["path"] = KeptRoot;
        Json children = Json::array();
        // The persistent scene is searched separately from the active one, so its names are
        // counted from zero again.
        seen.clear();
        for (const GameObject* root : kept)
            children.push_back(
                Tree(*root, depth - 1,
                     std::string(KeptRoot) + "/" + ObjectPath::Step(root->name, seen[root->name]++)));
        node["children"] = std::move(children);
        roots.push_back(std::move(node));
    }
    return roots;
}

// Text wins when an object has both. On failure text is left as it was.
bool SceneProbe::TextOf(const GameObject& obj, std::string& text, std::string& error) {
    if (const Text* t = obj.GetComponent<Text>()) {
        text = t->text;
        return true;
    }
    if (const TextMesh* t = obj.GetComponent<TextMesh>()) {
        text = t->text;
        return true;
    }
    error = SceneProbe::Quoted(PathOf(obj)) + " has no Text or TextMesh";
    return false;
}

// Returns the first component whose TypeName equals type exactly; a base class name does not find
// a derived component. The object keeps ownership. The names gathered on the way serve only the
// error.
Component* SceneProbe::ComponentOf(const GameObject& obj, const std::string& type, std::string& error) {
    std::string has;
    for (const std::unique_ptr<Component>& c : obj.components()) {
        const std::string name = TypeName(*c);
        if (name == type) return c.get();
        has += (has.empty() ? "" : ", ") + name;
    }
    error = SceneProbe::Quoted(PathOf(obj)) + " has no " + type + " (it has " + has + ")";
    return nullptr;
}

// Which parts are given selects the source: a component alone means a static field, a path alone
// the object's own value, and both together a field of that component. ReadOwn needs no Tidy
// afterwards, as Vec has already applied it.
bool SceneProbe::Read(const Subject& s, Json& value, std::string& error) {
    if (s.field.empty()) {
        error = "needs a field";
        return false;
    }
    if (s.path.empty()) {
        if (s.component.empty()) {
            error = "needs a path, or a component naming the type of a static field";
            return false;
        }
        if (!Reflection::GetStatic(s.component, s.field, value, error)) return false;
        Tidy(value);
        return true;
    }
    GameObject* obj = Find(s.path, error);
    if (!obj) return false;
    if (s.component.empty()) return ReadOwn(*obj, s.field, value, error);
    Component* c = ComponentOf(*obj, s.component, error);
    if (!c || !Reflection::Get(*c, s.field, value, error)) return false;
    Tidy(value);
    return true;
}

// now receives the value as read back, which can differ from the one given if the game adjusts it.
// Being unable to read it back does not fail the write; now is null then.
bool SceneProbe::Write(const Subject& s, const Json& value, Json& now, std::string& error) {
    if (s.field.empty()) {
        error = "needs a field";
        return false;
    }
    std::string ignored;
    if (s.path.empty()) {
        if (s.component.empty()) {
            error = "needs a path, or a component naming the type of a static field";
            return false;
        }
        const TypeEntry* type = ComponentRegistry::Instance().Find(s.component);
        // The direct write is tried first because reflection would refuse the text "NaN" for a
        // float. For anything else it returns false and SetStatic does the work and words the
        // error.
        if (!WriteNonNumber(type ? type->FindStatic(s.field) : nullptr, nullptr, value) &&
            !Reflection::SetStatic(s.component, s.field, value, error))
            return false;
        if (!Read(s, now, ignored)) now = nullptr;
        return true;
    }
    GameObject* obj = Find(s.path, error);
    if (!obj) return false;
    // Read back from the object written, not through the path: a new name
    // may make the path name another object, or none.
    if (s.component.empty()) {
        if (!WriteOwn(*obj, s.field, value, error)) return false;
        if (!ReadOwn(*obj, s.field, now, ignored)) now = nullptr;
        return true;
    }
    Component* c = ComponentOf(*obj, s.component, error);
    if (!c) return false;
    // type is null for a component the registry does not know. WriteNonNumber then declines, and
    // the write is left to reflection.
    const TypeEntry* type = ComponentRegistry::Instance().Find(*c);
    if (WriteNonNumber(type ? type->FindField(s.field) : nullptr, c, value)) {
        // Set by name all the same, so the component hears of it as reflection's sets tell it.
        c->OnValidate();
    } else if (!Reflection::Set(*c, s.field, value, error)) {
        return false;
    }
    if (!Reflection::Get(*c, s.field, now, ignored)) now = nullptr;
    // Harmless on the null set above, since Tidy touches only floats, arrays and objects.
    Tidy(now);
    return true;
}

// Finds where an object appears, in pixels, by one of two routes: objects with a RectTransform are
// placed by the UI, the others are projected through the main camera. Either way an object that is
// not on the screen gives an error and not a point.
bool SceneProbe::ScreenPoint(const GameObject& obj, Vector2& at, std::string& error) {
    Engine* engine = Engine::Current();
    if (!engine) {
        error = "no game is running";
        return false;
    }
    const std::string path = PathOf(obj);
    if (const RectTransform* rt = dynamic_cast<const RectTransform*>(&obj.transform())) {
        UiWorld& ui = engine->core().ui();
        // Only objects of the active scene are handed over by path, as theirs has no KeptRoot
        // prefix. For the rest the middle of the rectangle is worked out below: x 100 with width
        // 40 gives 120.
        if (obj.scene() == &engine->activeScene()) return ui.ScreenPointOf(path, at, error);
        ui.Layout();
        const Rect r = rt->screenRect();
        if (!obj.activeInHierarchy() || r.width <= 0 || r.height <= 0) {
            error = SceneProbe::Quoted(path) + " is not on the screen";
            return false;
        }
        at = Vector2{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        return true;
    }
    if (!obj.activeInHierarchy()) {
        error = SceneProbe::Quoted(path) + " is not active";
        return false;
    }
    const Camera* camera = Camera::main();
    if (!camera) {
        error = "no camera sees " + SceneProbe::Quoted(path);
        return false;
    }
    const Transform& eye = camera->transform();
    // The offset from the camera, turned into the camera's own axes: x to the right, y up and z
    // forward. The camera's scale plays no part.
    const Vector3 local = glm::inverse(eye.rotation()) * (obj.transform().position() - eye.position());
    const Vector2 screen = Input::screenSize();
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.f;
    Vector2 ndc;
    if (camera->orthographic) {
        // orthographicSize is half the height of the view. With size 5 on a 1920 by 1080 screen, a
        // local y of 2.5 gives 0.5 here and 810 pixels below.
        ndc = {local.x / (camera->orthographicSize * aspect), local.y / camera->orthographicSize};
    } else {
        // Refuses points nearer than the near plane as well as those behind the eye. With a
        // positive near plane this also keeps the division by z away from zero.
        if (local.z < camera->nearClipPlane) {
            error = SceneProbe::Quoted(path) + " is behind the camera";
            return false;
        }
        // fieldOfView is the full vertical angle. At 60 degrees tanHalf is about 0.577, so 10
        // units ahead the view reaches 5.77 up, and a local y of 5.77 lands on the top edge.
        const float tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
        ndc = {local.x / (local.z * tanHalf * aspect), local.y / (local.z * tanHalf)};
    }
    at = Vector2{(ndc.x + 1.f) * 0.5f * screen.x, (ndc.y + 1.f) * 0.5f * screen.y};
    // The edges themselves count as on the screen. The negated form also turns away a NaN, which a
    // plain test for being outside would let through.
    if (!(at.x >= 0 && at.y >= 0 && at.x <= screen.x && at.y <= screen.y)) {
        error = SceneProbe::Quoted(path) + " is off the screen";
        return false;
    }
    return true;
}

// Works in place and descends into arrays and objects. Integers, strings, booleans and null stay
// as they are.
void SceneProbe::Tidy(Json& v) {
    if (v.is_structured()) {
        for (Json& item : v)
            Tidy(item);
        return;
    }
    if (!v.is_number_float()) return;
    const double d = v.get<double>();
    // JSON has no number for these, and dump would write null, so they become the texts that
    // NonNumber reads.
    if (std::isnan(d)) {
        v = "NaN";
    } else if (std::isinf(d)) {
        v = d > 0 ? "Infinity" : "-Infinity";
    } else if (static_cast<double>(static_cast<float>(d)) == d) {
        // A float's shortest digits, read back as a double: 0.1f shows as 0.1 and sets back to 0.1f.
        const std::string text = FloatChars::Shortest(static_cast<float>(d));
        double shortest = d;
        FloatChars::Parse(text.data(), text.data() + text.size(), shortest);
        v = shortest;
    }
}

// Meant for error messages: at most 200 bytes of the value, then "..." if it was longer. The
// replace handler keeps a string that is not valid UTF-8 from throwing while an error is being
// reported.
std::string SceneProbe::Show(const Json& v) {
    constexpr size_t Longest = 200;
    std::string text = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > Longest) text = text.substr(0, Longest) + "...";
    return text;
}

} // namespace zg::driver
