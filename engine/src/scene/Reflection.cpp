/*
 * Reads and writes fields and calls methods of components and types by name, with JSON as the form
 * of values. A request finds the registered type, then the member, then converts; a failure on the
 * way returns false with a message. Incoming values are converted into temporaries first, so a
 * field changes or a method runs only once its input has been accepted. References arrive as paths
 * and are resolved at once against live scenes: a component's own scene for its members, the
 * active and then the persistent scene for statics.
 */
#include "engine/internal/Reflection.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/internal/ObjectPath.h"

#include "scene/AnyValue.h"
#include "scene/JsonValues.h"

#include <string_view>

namespace zg {

namespace {

using detail::AnyValue;
using detail::JsonValues;

// Paths of live objects, looked up in the given scenes in order.
class SceneResolver : public detail::ReferenceResolver {
public:
    explicit SceneResolver(std::vector<const Scene*> scenes) : _scenes(std::move(scenes)) {}

    // The reference can be filled on the spot, as at points into the value being read, so the
    // steps go unused. The first scene that has the path decides: a later one isn't tried if that
    // object lacks a fitting component.
    bool Resolve(const TypeDesc& t, const std::string& path, void* at, const std::vector<detail::ValueStep>&,
                 std::string& error) override {
        GameObject* obj = nullptr;
        for (const Scene* s : _scenes)
            if (s && (obj = ObjectPath::Find(*s, path))) break;
        if (!obj) {
            error = "no object at path \"" + path + "\"";
            return false;
        }
        if (t.kind == FieldKind::Object) {
            t.setObject(at, obj);
            return true;
        }
        // The first component that fits wins when several do.
        for (const std::unique_ptr<Component>& c : obj->components())
            if (t.accepts(c.get())) {
                t.setComponent(at, c.get());
                return true;
            }
        error = "the object at \"" + path + "\" has no component of the field's type";
        return false;
    }

private:
    std::vector<const Scene*> _scenes;
};

Assets* CurrentAssets() {
    // Null tells JsonValues::Read that no engine runs.
    return Engine::Current() ? &Engine::Current()->assets() : nullptr;
}

std::vector<const Scene*> StaticScenes() {
    Engine* e = Engine::Current();
    // Without an engine no scene is searched, so Resolve fails for any path.
    if (!e) return {};
    return {&e->activeScene(), &e->persistentScene()};
}

const TypeEntry* TypeOfComponent(const Component& c, std::string& error) {
    const TypeEntry* entry = ComponentRegistry::Instance().Find(c);
    if (!entry) error = "the component's type is not registered";
    return entry;
}

const TypeEntry* NamedType(const std::string& type, std::string& error) {
    const TypeEntry* entry = ComponentRegistry::Instance().Find(type);
    if (!entry) error = "no type \"" + type + "\"";
    return entry;
}

bool SetValue(const FieldInfo& f, void* owner, const Json& value, SceneResolver& refs, std::string& error) {
    // Read may leave a half-filled value on failure, so it works on this temporary and the field
    // is touched only by the move below.
    AnyValue read(*f.type);
    std::string err;
    if (!JsonValues::Read(*f.type, value, read.data(), CurrentAssets(), refs, err, f.flags)) {
        error = f.ownerName + "." + f.name + ": " + err;
        return false;
    }
    // owner is null for a static field.
    f.type->move(f.address(owner), read.data());
    return true;
}

bool Invoke(const MethodInfo& m, void* owner, const Json& args, SceneResolver& refs, Json& result,
            std::string& error) {
    const std::string where = m.ownerName + "." + m.name + ": ";
    if (!args.is_array()) {
        error = where + "expected an array of arguments, got " + JsonValues::Describe(args);
        return false;
    }
    const size_t n = m.parameters.size();
    if (args.size() != n) {
        error = where + "expected " + std::to_string(n) + (n == 1 ? " argument" : " arguments") + ", got " +
                std::to_string(args.size());
        return false;
    }
    std::vector<AnyValue> values;
    std::vector<void*> pointers;
    // Room for all n up front: growing would move the values and could leave the collected
    // pointers dangling.
    values.reserve(n);
    pointers.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        AnyValue& v = values.emplace_back(*m.parameters[i]);
        std::string err;
        // No field flags apply to an argument, so "NaN" isn't taken for a float here.
        if (!JsonValues::Read(*m.parameters[i], args[i], v.data(), CurrentAssets(), refs, err)) {
            error = where + "argument " + std::to_string(i + 1) + ": " + err;
            return false;
        }
        pointers.push_back(v.data());
    }
    // A method without a result is still passed the data() of an empty value, and reports JSON
    // null.
    AnyValue out = m.result ? AnyValue(*m.result) : AnyValue();
    m.invoke(owner, pointers.data(), out.data());
    if (m.result)
        JsonValues::Write(*m.result, out.data(), result);
    else
        result = nullptr;
    return true;
}

} // namespace

bool Reflection::Get(const Component& c, const std::string& field, Json& out, std::string& error) {
    const TypeEntry* entry = TypeOfComponent(c, error);
    if (!entry) return false;
    const FieldInfo* f = entry->FindField(field);
    if (!f) {
        error = entry->name + " has no field \"" + field + "\"";
        return false;
    }
    // The const_cast only serves address; Write takes the value as const.
    JsonValues::Write(*f->type, f->address(const_cast<Component*>(&c)), out);
    return true;
}

bool Reflection::Set(Component& c, const std::string& field, const Json& value, std::string& error) {
    const TypeEntry* entry = TypeOfComponent(c, error);
    if (!entry) return false;
    const FieldInfo* f = entry->FindField(field);
    if (!f) {
        error = entry->name + " has no field \"" + field + "\"";
        return false;
    }
    // References are searched in the component's own scene only; a null scene is skipped and finds
    // nothing.
    SceneResolver refs({c.gameObject().scene()});
    if (!SetValue(*f, &c, value, refs, error)) return false;
    // Runs after the new value is in place, so the component can react to it; a refused value
    // doesn't get here.
    c.OnValidate();
    return true;
}

bool Reflection::Call(Component& c, const std::string& method, const Json& args, Json& result,
                      std::string& error) {
    const TypeEntry* entry = TypeOfComponent(c, error);
    if (!entry) return false;
    const MethodInfo* m = entry->FindMethod(method);
    if (!m) {
        error = entry->name + " has no method \"" + method + "\"";
        return false;
    }
    SceneResolver refs({c.gameObject().scene()});
    return Invoke(*m, &c, args, refs, result, error);
}

bool Reflection::GetStatic(const std::string& type, const std::string& field, Json& out, std::string& error) {
    const TypeEntry* entry = NamedType(type, error);
    if (!entry) return false;
    const FieldInfo* f = entry->FindStatic(field);
    if (!f) {
        error = type + " has no static field \"" + field + "\"";
        return false;
    }
    // A static has no owner, so address gets null.
    JsonValues::Write(*f->type, f->address(nullptr), out);
    return true;
}

bool Reflection::SetStatic(const std::string& type, const std::string& field, const Json& value,
                           std::string& error) {
    const TypeEntry* entry = NamedType(type, error);
    if (!entry) return false;
    const FieldInfo* f = entry->FindStatic(field);
    if (!f) {
        error = type + " has no static field \"" + field + "\"";
        return false;
    }
    // Unlike in Set, no OnValidate follows, as a static has no component to validate.
    SceneResolver refs(StaticScenes());
    return SetValue(*f, nullptr, value, refs, error);
}

bool Reflection::CallStatic(const std::string& type, const std::string& method, const Json& args,
                            Json& result, std::string& error) {
    const TypeEntry* entry = NamedType(type, error);
    if (!entry) return false;
    const MethodInfo* m = entry->FindStaticMethod(method);
    if (!m) {
        error = type + " has no static method \"" + method + "\"";
        return false;
    }
    SceneResolver refs(StaticScenes());
    return Invoke(*m, nullptr, args, refs, result, error);
}

} // namespace zg
