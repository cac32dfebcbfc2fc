#include "SceneLoader.h"

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Project.h"
#include "engine/Scene.h"
#include "engine/StateMachineBehaviour.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace zg::detail {

using nlohmann::json;

// ---- descriptions

const ObjectDesc* ObjectDesc::Find(const std::string& path) const {
    const ObjectDesc* s = this;
    size_t start = 0;
    while (start < path.size()) {
        size_t slash = path.find('/', start);
        std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const ObjectDesc* next = nullptr;
        for (const std::unique_ptr<ObjectDesc>& c : s->children)
            if (c->name == step) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        s = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return s;
}

namespace {

std::unique_ptr<ObjectDesc> CloneInto(const ObjectDesc& src, std::map<const ObjectDesc*, const ObjectDesc*>& map) {
    auto c = std::make_unique<ObjectDesc>();
    c->name = src.name;
    c->tag = src.tag;
    c->layer = src.layer;
    c->active = src.active;
    c->position = src.position;
    c->rotation = src.rotation;
    c->scale = src.scale;
    c->components = src.components;
    c->prefab = src.prefab;
    c->sceneRoot = src.sceneRoot;
    map[&src] = c.get();
    for (const std::unique_ptr<ObjectDesc>& child : src.children) c->children.push_back(CloneInto(*child, map));
    return c;
}

void Remap(ObjectDesc& s, const std::map<const ObjectDesc*, const ObjectDesc*>& map) {
    for (ComponentDesc& c : s.components)
        for (FieldDesc& f : c.fields) {
            auto it = map.find(f.scope);
            if (it != map.end()) f.scope = it->second;
        }
    for (std::unique_ptr<ObjectDesc>& child : s.children) Remap(*child, map);
}

} // namespace

void ObjectDesc::CopyTo(ObjectDesc& dst) const {
    std::map<const ObjectDesc*, const ObjectDesc*> map;
    std::unique_ptr<ObjectDesc> c = CloneInto(*this, map);
    // The copy's root moves into dst, so what pointed at it must point at dst.
    for (auto& [from, to] : map)
        if (to == c.get()) to = &dst;
    dst = std::move(*c);
    Remap(dst, map);
}

// ---- reading values

namespace {

// Where a value is read into; during checking there is no object yet.
struct ReadContext {
    Assets& assets;
    const ObjectDesc* scope = nullptr;
    const std::map<const ObjectDesc*, GameObject*>* built = nullptr;
};

std::string Describe(const json& v) {
    switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return v.dump();
    }
}

bool Expect(bool ok, const std::string& what, const json& v, std::string& err) {
    if (!ok) err = "expected " + what + ", got " + Describe(v);
    return ok;
}

bool ReadFloats(const json& v, float* out, size_t minN, size_t maxN, const std::string& what, std::string& err) {
    if (!v.is_array() || v.size() < minN || v.size() > maxN) return Expect(false, what, v, err);
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return Expect(false, what, v, err);
        double d = v[i].get<double>();
        if (!std::isfinite(d)) return Expect(false, what, v, err);
        out[i] = static_cast<float>(d);
    }
    return true;
}

bool ReadColor(const json& v, Color& c, std::string& err) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.f; };
            c = Color{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.f};
            return true;
        }
        err = "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"";
        return false;
    }
    float f[4] = {1, 1, 1, 1};
    if (!ReadFloats(v, f, 3, 4, "a colour [r, g, b] or [r, g, b, a]", err)) return false;
    c = Color{f[0], f[1], f[2], f[3]};
    return true;
}

const ObjectDesc* ResolvePath(const ReadContext& ctx, const json& v, std::string& err) {
    if (!v.is_string()) {
        Expect(false, "an object path string", v, err);
        return nullptr;
    }
    std::string path = v.get<std::string>();
    const ObjectDesc* target = ctx.scope->Find(path);
    if (!target || (target->sceneRoot)) {
        err = "no object at path \"" + path + "\"";
        return nullptr;
    }
    return target;
}

bool ReadValue(const TypeDesc& t, const json& v, void* addr, ReadContext& ctx, std::string& err);

bool ReadOwned(const TypeDesc& t, const json& v, void* addr, ReadContext& ctx, std::string& err) {
    if (!v.is_array()) return Expect(false, "an array of typed objects", v, err);
    for (size_t i = 0; i < v.size(); ++i) {
        const json& item = v[i];
        std::string at = "[" + std::to_string(i) + "]";
        if (!item.is_object() || !item.contains("type") || !item["type"].is_string()) {
            err = at + ": expected an object with a \"type\"";
            return false;
        }
        std::string typeName = item["type"].get<std::string>();
        const TypeEntry* entry = ComponentRegistry::Instance().Find(typeName);
        if (!entry || entry->isComponent) {
            err = at + ": unknown type \"" + typeName + "\"";
            return false;
        }
        std::unique_ptr<StateMachineBehaviour> obj = addr ? entry->makeBehaviour() : nullptr;
        for (auto it = item.begin(); it != item.end(); ++it) {
            if (it.key() == "type") continue;
            const FieldInfo* f = entry->FindField(it.key());
            if (!f) {
                err = at + ": " + typeName + " has no field \"" + it.key() + "\"";
                return false;
            }
            void* faddr = obj ? f->address(obj.get()) : nullptr;
            if (!ReadValue(*f->type, it.value(), faddr, ctx, err)) {
                err = at + "." + it.key() + ": " + err;
                return false;
            }
        }
        if (obj) t.append(addr, std::move(obj));
    }
    return true;
}

bool ReadValue(const TypeDesc& t, const json& v, void* addr, ReadContext& ctx, std::string& err) {
    switch (t.kind) {
    case FieldKind::Bool:
        if (!Expect(v.is_boolean(), "true or false", v, err)) return false;
        if (addr) *static_cast<bool*>(addr) = v.get<bool>();
        return true;
    case FieldKind::Int: {
        bool ok = v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                  v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (!Expect(ok, "a 32-bit integer", v, err)) return false;
        if (addr) *static_cast<int32_t*>(addr) = static_cast<int32_t>(v.get<int64_t>());
        return true;
    }
    case FieldKind::Float:
        if (!Expect(v.is_number() && std::isfinite(v.get<double>()), "a number", v, err)) return false;
        if (addr) *static_cast<float*>(addr) = static_cast<float>(v.get<double>());
        return true;
    case FieldKind::String:
        if (!Expect(v.is_string(), "a string", v, err)) return false;
        if (addr) *static_cast<std::string*>(addr) = v.get<std::string>();
        return true;
    case FieldKind::Vector2: {
        float f[2];
        if (!ReadFloats(v, f, 2, 2, "[x, y]", err)) return false;
        if (addr) *static_cast<Vector2*>(addr) = Vector2(f[0], f[1]);
        return true;
    }
    case FieldKind::Vector3: {
        float f[3];
        if (!ReadFloats(v, f, 3, 3, "[x, y, z]", err)) return false;
        if (addr) *static_cast<Vector3*>(addr) = Vector3(f[0], f[1], f[2]);
        return true;
    }
    case FieldKind::Color: {
        Color c;
        if (!ReadColor(v, c, err)) return false;
        if (addr) *static_cast<Color*>(addr) = c;
        return true;
    }
    case FieldKind::Enum: {
        if (v.is_string()) {
            for (const auto& [name, value] : t.enumNames)
                if (name == v.get<std::string>()) {
                    if (addr) std::memcpy(addr, &value, sizeof(int)); // enums are int-sized
                    return true;
                }
        }
        std::string names;
        for (const auto& [name, value] : t.enumNames) names += (names.empty() ? "" : ", ") + name;
        err = "expected one of " + names + ", got " + (v.is_string() ? "\"" + v.get<std::string>() + "\"" : Describe(v));
        return false;
    }
    case FieldKind::Object:
    case FieldKind::ComponentRef: {
        if (v.is_null()) return true;
        const ObjectDesc* target = ResolvePath(ctx, v, err);
        if (!target) return false;
        if (t.kind == FieldKind::ComponentRef) {
            bool found = false;
            if (!ctx.built) {
                Transform probe;
                found = t.accepts(&probe);
                for (const ComponentDesc& c : target->components) {
                    if (found) break;
                    std::unique_ptr<Component> p = c.type->makeComponent();
                    found = t.accepts(p.get());
                }
                if (!found) {
                    err = "the object at \"" + v.get<std::string>() + "\" has no component of the field's type";
                    return false;
                }
            }
        }
        if (addr) {
            GameObject* obj = ctx.built->at(target);
            if (t.kind == FieldKind::Object) {
                *static_cast<Ref<GameObject>*>(addr) = obj;
            } else {
                for (const std::unique_ptr<Component>& c : obj->components())
                    if (t.accepts(c.get())) {
                        t.setComponent(addr, c.get());
                        break;
                    }
            }
        }
        return true;
    }
    case FieldKind::Prefab: {
        if (v.is_null()) return true;
        if (!Expect(v.is_string(), "a prefab name", v, err)) return false;
        const Prefab* p = ctx.assets.LoadPrefab(v.get<std::string>(), err);
        if (!p) return false;
        if (addr) *static_cast<const Prefab**>(addr) = p;
        return true;
    }
    case FieldKind::Asset: {
        if (v.is_null()) return true;
        if (!Expect(v.is_string(), "an asset name", v, err)) return false;
        const Asset* a = ctx.assets.Load(t.assetKind, v.get<std::string>(), err);
        if (!a) return false;
        if (addr) t.setAsset(addr, a);
        return true;
    }
    case FieldKind::Array: {
        if (!Expect(v.is_array(), "an array", v, err)) return false;
        if (addr) t.resize(addr, v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            if (!ReadValue(*t.element, v[i], addr ? t.at(addr, i) : nullptr, ctx, err)) {
                err = "[" + std::to_string(i) + "]: " + err;
                return false;
            }
        }
        return true;
    }
    case FieldKind::Struct: {
        if (!Expect(v.is_object(), "an object", v, err)) return false;
        for (auto it = v.begin(); it != v.end(); ++it) {
            const FieldInfo* f = nullptr;
            for (const FieldInfo& fi : *t.fields)
                if (fi.name == it.key()) f = &fi;
            if (!f) {
                err = "no field \"" + it.key() + "\"";
                return false;
            }
            if (!ReadValue(*f->type, it.value(), addr ? f->address(addr) : nullptr, ctx, err)) {
                err = it.key() + ": " + err;
                return false;
            }
        }
        return true;
    }
    case FieldKind::Owned: return ReadOwned(t, v, addr, ctx, err);
    }
    return false;
}

// ---- reading files

class FileReader {
public:
    FileReader(Assets& assets, std::string file) : _assets(assets), _file(std::move(file)) {}

    bool Fail(const std::string& path, const std::string& what) {
        _error = _file + ": " + (path.empty() ? "" : path + ": ") + what;
        return false;
    }
    const std::string& error() const { return _error; }

    bool Parse(json& out) {
        std::ifstream in(_file, std::ios::binary);
        if (!in) return Fail("", "cannot read the file");
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        try {
            out = json::parse(text);
        } catch (const json::parse_error& e) {
            size_t line = 1, col = 1;
            for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
                if (text[i] == '\n') {
                    ++line;
                    col = 1;
                } else {
                    ++col;
                }
            }
            std::string what = e.what();
            size_t colon = what.rfind(": ");
            return Fail("", "syntax error at line " + std::to_string(line) + ", column " + std::to_string(col) +
                                (colon == std::string::npos ? "" : what.substr(colon)));
        }
        return true;
    }

    // Reads one object (and its children) into desc; scope is the file's root desc.
    bool ReadObject(const json& j, ObjectDesc& desc, const std::string& path, const ObjectDesc* scope,
                    std::vector<std::pair<ObjectDesc*, const json*>>& pendingFields) {
        if (!j.is_object()) return Fail(path, "expected an object, got " + Describe(j));
        if (j.contains("prefab")) return ReadInstance(j, desc, path, scope, pendingFields);
        static const char* keys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components",
                                     "children"};
        if (!CheckKeys(j, path, keys, std::size(keys))) return false;
        if (!ReadHeader(j, desc, path)) return false;
        if (j.contains("components")) {
            const json& comps = j["components"];
            std::vector<const TypeEntry*> types;
            if (!ComponentTypes(comps, path, types)) return false;
            for (const TypeEntry* entry : types) desc.components.push_back(ComponentDesc{entry, {}});
            pendingFields.emplace_back(&desc, &comps);
        }
        if (j.contains("children")) {
            const json& kids = j["children"];
            if (!kids.is_array()) return Fail(path, "children: expected an array");
            for (const json& k : kids) {
                auto child = std::make_unique<ObjectDesc>();
                std::string name = k.is_object() && k.contains("name") && k["name"].is_string()
                                       ? k["name"].get<std::string>()
                                       : "?";
                if (!ReadObject(k, *child, Join(path, name), scope, pendingFields)) return false;
                desc.children.push_back(std::move(child));
            }
        }
        return true;
    }

    // Fields are read after the whole file is known, so paths can point anywhere in it.
    bool ReadFields(ObjectDesc& desc, const json& comps, const std::string& path, const ObjectDesc* scope) {
        size_t index = desc.components.size() - comps.size();
        for (const json& c : comps) {
            ComponentDesc& cs = desc.components[index++];
            if (!ReadComponentFields(c, cs, path, scope)) return false;
        }
        return true;
    }

    bool ReadComponentFields(const json& c, ComponentDesc& cs, const std::string& path, const ObjectDesc* scope) {
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key() == "type") continue;
            const FieldInfo* f = cs.type->FindField(it.key());
            if (!f) return Fail(path, cs.type->name + " has no field \"" + it.key() + "\"");
            ReadContext ctx{_assets, scope, nullptr};
            std::string err;
            if (!ReadValue(*f->type, it.value(), nullptr, ctx, err))
                return Fail(path, cs.type->name + "." + it.key() + ": " + err);
            // A later value for the same field (an override) replaces the earlier one.
            bool replaced = false;
            for (FieldDesc& fs : cs.fields)
                if (fs.field == f) {
                    fs = FieldDesc{f, it.value(), scope};
                    replaced = true;
                }
            if (!replaced) cs.fields.push_back(FieldDesc{f, it.value(), scope});
        }
        return true;
    }

    bool ReadAll(const json& j, ObjectDesc& desc, const std::string& path, const ObjectDesc* scope) {
        std::vector<std::pair<ObjectDesc*, const json*>> pending;
        if (!ReadObject(j, desc, path, scope, pending)) return false;
        return ResolvePending(pending, scope);
    }

    bool ResolvePending(std::vector<std::pair<ObjectDesc*, const json*>>& pending, const ObjectDesc* scope) {
        for (auto& [s, comps] : pending)
            if (!ReadFields(*s, *comps, PathOf(scope, s), scope)) return false;
        for (auto& [s, j] : _overrides)
            if (!ApplyOverrides(*s, *j, PathOf(scope, s), scope)) return false;
        return true;
    }

    std::string PathOf(const ObjectDesc* root, const ObjectDesc* target) {
        std::string result;
        if (Walk(root, target, "", result)) return result.empty() ? root->name : result;
        return target->name;
    }

private:
    static std::string Join(const std::string& a, const std::string& b) { return a.empty() ? b : a + "/" + b; }

    bool Walk(const ObjectDesc* at, const ObjectDesc* target, const std::string& path, std::string& out) {
        if (at == target) {
            out = path;
            return true;
        }
        for (const std::unique_ptr<ObjectDesc>& c : at->children)
            if (Walk(c.get(), target, Join(path, c->name), out)) return true;
        return false;
    }

    // The registered type of every entry of a "components" array.
    bool ComponentTypes(const json& comps, const std::string& path, std::vector<const TypeEntry*>& out) {
        if (!comps.is_array()) return Fail(path, "components: expected an array");
        for (const json& c : comps) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                return Fail(path, "components: every component needs a \"type\"");
            const std::string type = c["type"].get<std::string>();
            const TypeEntry* entry = ComponentRegistry::Instance().Find(type);
            if (!entry || !entry->isComponent) return Fail(path, "unknown component \"" + type + "\"");
            out.push_back(entry);
        }
        return true;
    }

    bool CheckKeys(const json& j, const std::string& path, const char* const* keys, size_t n) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (size_t i = 0; i < n; ++i) known = known || it.key() == keys[i];
            if (!known) return Fail(path, "unknown key \"" + it.key() + "\"");
        }
        return true;
    }

    bool ReadHeader(const json& j, ObjectDesc& desc, const std::string& path) {
        std::string err;
        if (j.contains("name")) {
            if (!j["name"].is_string()) return Fail(path, "name: expected a string");
            desc.name = j["name"].get<std::string>();
        } else if (desc.name.empty()) {
            desc.name = "GameObject";
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) return Fail(path, "tag: expected a string");
            desc.tag = j["tag"].get<std::string>();
            if (!Project::Current().HasTag(desc.tag)) return Fail(path, "tag: unknown tag \"" + desc.tag + "\"");
        }
        if (j.contains("layer")) {
            if (!j["layer"].is_string()) return Fail(path, "layer: expected a layer name");
            desc.layer = Project::Current().LayerIndex(j["layer"].get<std::string>());
            if (desc.layer < 0) return Fail(path, "layer: unknown layer \"" + j["layer"].get<std::string>() + "\"");
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) return Fail(path, "active: expected true or false");
            desc.active = j["active"].get<bool>();
        }
        float f[3];
        if (j.contains("position")) {
            if (!ReadFloats(j["position"], f, 3, 3, "[x, y, z]", err)) return Fail(path, "position: " + err);
            desc.position = Vector3(f[0], f[1], f[2]);
        }
        if (j.contains("rotation")) {
            if (!ReadFloats(j["rotation"], f, 3, 3, "Euler angles [x, y, z] in degrees", err))
                return Fail(path, "rotation: " + err);
            desc.rotation = Math::Euler(Vector3(f[0], f[1], f[2]));
        }
        if (j.contains("scale")) {
            if (!ReadFloats(j["scale"], f, 3, 3, "[x, y, z]", err)) return Fail(path, "scale: " + err);
            desc.scale = Vector3(f[0], f[1], f[2]);
        }
        return true;
    }

    bool ReadInstance(const json& j, ObjectDesc& desc, const std::string& path, const ObjectDesc*,
                      std::vector<std::pair<ObjectDesc*, const json*>>&) {
        static const char* keys[] = {"prefab", "name", "tag", "layer", "active", "position", "rotation", "scale",
                                     "components"};
        if (!CheckKeys(j, path, keys, std::size(keys))) return false;
        if (!j["prefab"].is_string()) return Fail(path, "prefab: expected a prefab name");
        std::string err;
        const Prefab* prefab = _assets.LoadPrefab(j["prefab"].get<std::string>(), err);
        if (!prefab) return Fail(path, "prefab: " + err);
        prefab->root().CopyTo(desc);
        desc.prefab = prefab;
        if (!ReadHeader(j, desc, path)) return false;
        if (j.contains("components")) {
            const json& comps = j["components"];
            std::vector<const TypeEntry*> types;
            if (!ComponentTypes(comps, path, types)) return false;
            _overrides.emplace_back(&desc, &comps);
        }
        return true;
    }

    // Instance overrides: fields of a component the prefab has, or a component it lacks.
    bool ApplyOverrides(ObjectDesc& desc, const json& comps, const std::string& path, const ObjectDesc* scope) {
        for (const json& c : comps) {
            const TypeEntry* entry = ComponentRegistry::Instance().Find(c["type"].get<std::string>());
            ComponentDesc* target = nullptr;
            for (ComponentDesc& cs : desc.components)
                if (cs.type == entry) {
                    target = &cs;
                    break;
                }
            if (!target) {
                desc.components.push_back(ComponentDesc{entry, {}});
                target = &desc.components.back();
            }
            if (!ReadComponentFields(c, *target, path, scope)) return false;
        }
        return true;
    }

    Assets& _assets;
    std::string _file;
    std::string _error;
    std::vector<std::pair<ObjectDesc*, const json*>> _overrides;
};

} // namespace

std::unique_ptr<SceneDesc> SceneLoader::ReadScene(Assets& assets, const std::string& name, std::string& error) {
    if (!Assets::SafeName(name)) {
        error = "scene name \"" + name + "\" is not a name inside the assets folder";
        return nullptr;
    }
    FileReader reader(assets, assets.PathOf("scenes", name, ".json"));
    json j;
    if (!reader.Parse(j)) {
        error = reader.error();
        return nullptr;
    }
    auto desc = std::make_unique<SceneDesc>();
    desc->name = name;
    desc->root = std::make_unique<ObjectDesc>();
    desc->root->sceneRoot = true;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        reader.Fail("", "expected an object with an \"objects\" array");
        error = reader.error();
        return nullptr;
    }
    std::vector<std::pair<ObjectDesc*, const json*>> pending;
    for (const json& o : j["objects"]) {
        auto child = std::make_unique<ObjectDesc>();
        std::string n = o.is_object() && o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "?";
        if (!reader.ReadObject(o, *child, n, desc->root.get(), pending)) {
            error = reader.error();
            return nullptr;
        }
        desc->root->children.push_back(std::move(child));
    }
    if (!reader.ResolvePending(pending, desc->root.get())) {
        error = reader.error();
        return nullptr;
    }
    return desc;
}

std::unique_ptr<ObjectDesc> SceneLoader::ReadPrefab(Assets& assets, const std::string& name, std::string& error) {
    FileReader reader(assets, assets.PathOf("prefabs", name, ".json"));
    json j;
    if (!reader.Parse(j)) {
        error = reader.error();
        return nullptr;
    }
    auto root = std::make_unique<ObjectDesc>();
    root->name = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    if (!reader.ReadAll(j, *root, "", root.get())) {
        error = reader.error();
        return nullptr;
    }
    return root;
}

// ---- building

} // namespace zg::detail

namespace zg {

// The loader builds objects before they are live; it needs their private parts.
class LoaderAccess {
public:
    static GameObject* NewObject(const std::string& name, Scene& scene) {
        auto obj = std::unique_ptr<GameObject>(new GameObject(name, &scene));
        obj->_building = true;
        GameObject* raw = obj.get();
        scene._objects.push_back(std::move(obj));
        return raw;
    }
    static void SetPrefab(GameObject& o, const Prefab* p) { o._prefab = p; }
    static void Finish(GameObject& o) { o._building = false; }
    static Component* Attach(GameObject& o, std::unique_ptr<Component> c, const detail::HookTable* hooks) {
        return o.Attach(std::move(c), hooks);
    }
};

} // namespace zg

namespace zg::detail {
namespace {

GameObject* BuildTree(const ObjectDesc& desc, Scene& scene, Transform* parent,
                      std::map<const ObjectDesc*, GameObject*>& built, std::vector<GameObject*>& all) {
    GameObject* obj = LoaderAccess::NewObject(desc.name, scene);
    obj->tag = desc.tag;
    obj->SetLayer(desc.layer);
    obj->SetActive(desc.active);
    LoaderAccess::SetPrefab(*obj, desc.prefab);
    Transform& t = obj->transform();
    if (parent) t.SetParent(parent, false);
    t.SetLocalPosition(desc.position);
    t.SetLocalRotation(desc.rotation);
    t.SetLocalScale(desc.scale);
    built[&desc] = obj;
    all.push_back(obj);
    for (const ComponentDesc& c : desc.components) LoaderAccess::Attach(*obj, c.type->makeComponent(), c.type->hooks);
    for (const std::unique_ptr<ObjectDesc>& child : desc.children) BuildTree(*child, scene, &t, built, all);
    return obj;
}

void ApplyFields(const ObjectDesc& desc, const std::map<const ObjectDesc*, GameObject*>& built, Assets& assets) {
    GameObject* obj = built.at(&desc);
    // Components were attached in desc order after the Transform.
    for (size_t i = 0; i < desc.components.size(); ++i) {
        Component* c = obj->components()[i + 1].get();
        for (const FieldDesc& f : desc.components[i].fields) {
            ReadContext ctx{assets, f.scope, &built};
            std::string err;
            ReadValue(*f.field->type, f.value, f.field->address(c), ctx, err);
        }
    }
    for (const std::unique_ptr<ObjectDesc>& child : desc.children) ApplyFields(*child, built, assets);
}

} // namespace

GameObject* SceneLoader::Build(const ObjectDesc& root, Scene& scene, Transform* parent) {
    std::map<const ObjectDesc*, GameObject*> built;
    std::vector<GameObject*> all;
    GameObject* obj = BuildTree(root, scene, parent, built, all);
    ApplyFields(root, built, Engine::Get().assets());
    for (GameObject* o : all) LoaderAccess::Finish(*o);
    return obj;
}

std::vector<GameObject*> SceneLoader::Build(const SceneDesc& desc, Scene& scene) {
    std::map<const ObjectDesc*, GameObject*> built;
    std::vector<GameObject*> all;
    std::vector<GameObject*> roots;
    for (const std::unique_ptr<ObjectDesc>& child : desc.root->children)
        roots.push_back(BuildTree(*child, scene, nullptr, built, all));
    for (const std::unique_ptr<ObjectDesc>& child : desc.root->children)
        ApplyFields(*child, built, Engine::Get().assets());
    for (GameObject* o : all) LoaderAccess::Finish(*o);
    return roots;
}

} // namespace zg::detail
