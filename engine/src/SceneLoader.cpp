/*
 * Reads scene and prefab JSON files into trees of descriptions and builds game objects from those
 * trees. Reading takes two passes: ReadObject creates the tree and queues the component fields,
 * then ReadFields reads them, so a reference may name an object further down the file. Finish then
 * numbers the tree, which must not change afterwards. Building takes two passes as well: BuildTree
 * creates objects and copies plain values, and Link uses the numbers to set the references. The
 * objects stay marked as under construction until Link is done.
 */
#include "SceneLoader.h"

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Project.h"
#include "engine/Scene.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace zg::detail {

// ---- descriptions

const ObjectDesc* ObjectDesc::Find(const std::string& path) const {
    // Follows child names separated by slashes; an empty path gives this object itself. The first
    // child with a matching name is taken and there is no going back: if two children are called A
    // and only the second has a child B, "A/B" finds nothing.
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

using DescMap = std::map<const ObjectDesc*, const ObjectDesc*>;

// Copies a tree and notes in map which copy belongs to which source object. Links inside the copy
// still point into the source tree until Remap runs. The index, treeSize, linkedFields and
// cloneName are not carried over; numbering is done afresh when the receiving file's tree is
// finished.
std::unique_ptr<ObjectDesc> CloneInto(const ObjectDesc& src, DescMap& map) {
    auto c = std::make_unique<ObjectDesc>();
    c->name = src.name;
    c->tag = src.tag;
    c->layer = src.layer;
    c->active = src.active;
    c->position = src.position;
    c->rotation = src.rotation;
    c->scale = src.scale;
    c->transform = src.transform;
    c->components = src.components;
    c->prefab = src.prefab;
    c->sceneRoot = src.sceneRoot;
    map[&src] = c.get();
    for (const std::unique_ptr<ObjectDesc>& child : src.children)
        c->children.push_back(CloneInto(*child, map));
    return c;
}

// Redirects links from the source tree to the copy. A target that is not in map lies outside the
// copied tree and is left alone.
void Remap(ObjectDesc& s, const DescMap& map) {
    for (ComponentDesc& c : s.components)
        for (FieldDesc& f : c.fields)
            for (FieldLink& l : f.links) {
                auto it = map.find(l.target);
                if (it != map.end()) l.target = it->second;
            }
    for (std::unique_ptr<ObjectDesc>& child : s.children)
        Remap(*child, map);
}

// Numbers the tree depth first and lists the fields that hold references.
uint32_t Number(ObjectDesc& d, uint32_t next, ObjectDesc& root) {
    // A parent gets its number before its children, and the return value is the next free one. A
    // root with children A and B, where A has a child C, gives root 0, A 1, C 2, B 3 and returns
    // 4. Link and BuildTree use these numbers as positions in one flat array.
    d.index = next++;
    for (uint32_t ci = 0; ci < d.components.size(); ++ci)
        for (const FieldDesc& f : d.components[ci].fields)
            if (!f.links.empty()) root.linkedFields.push_back(ObjectDesc::LinkedField{d.index, ci, &f});
    for (std::unique_ptr<ObjectDesc>& child : d.children)
        next = Number(*child, next, root);
    return next;
}

// Once a file is read its tree no longer changes, so indices and field addresses hold.
void Finish(ObjectDesc& root) {
    root.linkedFields.clear();
    // Numbering starts at 0, so the next free number is also the count of objects in the tree, the
    // invisible scene root included.
    root.treeSize = Number(root, 0, root);
}

} // namespace

// Replaces the whole of dst with a deep copy whose links stay within the copy. Changes meant to
// last, such as an instance's overrides, have to be made to dst afterwards.
void ObjectDesc::CopyTo(ObjectDesc& dst) const {
    DescMap map;
    std::unique_ptr<ObjectDesc> c = CloneInto(*this, map);
    // The copy's root moves into dst, so what pointed at it must point at dst.
    for (auto& [from, to] : map)
        if (to == c.get()) to = &dst;
    // Moving the root leaves the children at their heap addresses, so the root's entry in map was
    // the only one to correct. Remap needs that corrected map.
    dst = std::move(*c);
    Remap(dst, map);
}

// ---- reading files

namespace {

// Reads one file. The calls go Parse, then ReadObject for each top-level object, then a single
// ReadFields once the tree is complete. The first failure stops the reading and leaves its message
// in error().
class FileReader {
    // Components whose fields wait for the whole file: entry i of comps fills
    // desc->components[slots[i]], or desc->transform for TransformSlot.
    static constexpr size_t TransformSlot = SIZE_MAX;
    // comps points into the parsed Json and desc into the tree, so both must stay in place until
    // ReadFields is done. slots has one entry for each element of comps, in the same order.
    struct PendingFields {
        ObjectDesc* desc;
        const Json* comps;
        std::vector<size_t> slots;
    };

public:
    using Pending = std::vector<PendingFields>;

    FileReader(Assets& assets, std::string file) : _assets(assets), _file(std::move(file)) {}

    // Returns false so that a caller can report and leave in one statement. The message reads like
    // "file: Player/Gun: what", with the object path left out when it is empty.
    bool Fail(const std::string& path, const std::string& what) {
        _error = _file + ": " + (path.empty() ? "" : path + ": ") + what;
        return false;
    }
    const std::string& error() const { return _error; }

    bool Parse(Json& out) {
        std::ifstream in(_file, std::ios::binary);
        if (!in) return Fail("", "cannot read the file");
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        try {
            out = Json::parse(text);
        } catch (const Json::parse_error& e) {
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
            // Keeps the message from its last ": " on, which drops the library's own prefix and
            // position.
            size_t colon = what.rfind(": ");
            return Fail("", "syntax error at line " + std::to_string(line) + ", column " +
                                std::to_string(col) + (colon == std::string::npos ? "" : what.substr(colon)));
        }
        return true;
    }

    // Reads one object (and its children) into desc. Fields wait in pending
    // until the whole file is known, so that paths can point anywhere in it.
    bool ReadObject(const Json& j, ObjectDesc& desc, const std::string& path, Pending& pending) {
        if (!j.is_object()) return Fail(path, "expected an object, got " + JsonValues::Describe(j));
        // An instance has its own set of allowed keys, so it branches off before CheckKeys.
        if (j.contains("prefab")) return ReadInstance(j, desc, path, pending);
        static const char* keys[] = {"name",     "tag",   "layer",      "active",  "position",
                                     "rotation", "scale", "components", "children"};
        // Refusing unknown keys turns a misspelt one into an error instead of a setting that
        // silently does nothing.
        if (!CheckKeys(j, path, keys, std::size(keys))) return false;
        if (!ReadHeader(j, desc, path)) return false;
        if (j.contains("components")) {
            const Json& comps = j["components"];
            std::vector<const TypeEntry*> types;
            if (!ComponentTypes(comps, path, types)) return false;
            std::vector<size_t> slots;
            for (const TypeEntry* entry : types) {
                // The transform is kept apart from desc.components, because in the built object it
                // takes slot 0 and the other components follow.
                if (entry->isTransform) {
                    if (desc.transform.type) return Fail(path, "components: an object has one " + entry->name);
                    desc.transform.type = entry;
                    slots.push_back(TransformSlot);
                    continue;
                }
                // A type listed twice gets two components here, while ReadInstance maps both
                // entries to the same one.
                slots.push_back(desc.components.size());
                desc.components.push_back(ComponentDesc{entry, {}});
            }
            pending.push_back(PendingFields{&desc, &comps, std::move(slots)});
        }
        if (j.contains("children")) {
            const Json& kids = j["children"];
            if (!kids.is_array()) return Fail(path, "children: expected an array");
            for (const Json& k : kids) {
                auto child = std::make_unique<ObjectDesc>();
                // The name is only needed for the path in messages; a child without a usable one
                // shows up as "?".
                std::string name = k.is_object() && k.contains("name") && k["name"].is_string()
                                       ? k["name"].get<std::string>()
                                       : "?";
                if (!ReadObject(k, *child, Join(path, name), pending)) return false;
                // Only the pointer moves. The ObjectDesc keeps its address, so the entries in
                // pending that refer to it remain valid.
                desc.children.push_back(std::move(child));
            }
        }
        return true;
    }

    // Must run after the last ReadObject, when objects and components are all in place. scope is
    // the object from which reference paths start: the invisible root for a scene, the prefab's
    // own root for a prefab.
    bool ReadFields(const Pending& pending, const ObjectDesc* scope) {
        for (const PendingFields& p : pending) {
            std::string path = PathOf(scope, p.desc);
            for (size_t i = 0; i < p.comps->size(); ++i) {
                ComponentDesc& target =
                    p.slots[i] == TransformSlot ? p.desc->transform : p.desc->components[p.slots[i]];
                if (!ReadComponentFields((*p.comps)[i], target, path, scope)) return false;
            }
        }
        return true;
    }

    // Works out an object's path for messages, since pending holds just a pointer. The root itself
    // has an empty path and is shown by name, as is a target that is not in the tree.
    std::string PathOf(const ObjectDesc* root, const ObjectDesc* target) {
        std::string result;
        if (Walk(root, target, "", result)) return result.empty() ? root->name : result;
        return target->name;
    }

    // The first component of target that a reference of type t accepts: its slot, 0 being the Transform.
    bool ComponentSlot(const TypeDesc& t, const ObjectDesc& target, uint32_t& slot) {
        // accepts needs a real component to test, so one sample of each type is made on first use
        // and kept as long as the reader. An object that lists no transform type is tested with a
        // plain Transform.
        if (!_transformProbe) _transformProbe = std::make_unique<Transform>();
        Component* transform = _transformProbe.get();
        if (target.transform.type) {
            std::unique_ptr<Component>& probe = _probes[target.transform.type];
            if (!probe) probe = target.transform.type->makeComponent();
            transform = probe.get();
        }
        if (t.accepts(transform)) {
            slot = 0;
            return true;
        }
        for (size_t i = 0; i < target.components.size(); ++i) {
            std::unique_ptr<Component>& probe = _probes[target.components[i].type];
            if (!probe) probe = target.components[i].type->makeComponent();
            if (t.accepts(probe.get())) {
                // Slot 0 is the transform, so list position i becomes slot i + 1. With components
                // MeshRenderer and Rigidbody, a Rigidbody reference matches at i = 1 and gets slot
                // 2. This agrees with the order in which BuildTree attaches them.
                slot = static_cast<uint32_t>(i + 1);
                return true;
            }
        }
        return false;
    }

private:
    // References to objects of the file: recorded as links into its tree.
    class Links : public ReferenceResolver {
    public:
        Links(FileReader& reader, const ObjectDesc* scope, std::vector<FieldLink>& out)
            : _reader(reader), _scope(scope), _out(out) {}
        // No object exists yet, so nothing is written to the field. The steps that lead to the
        // reference inside the field's value are recorded instead, and Link follows them again in
        // the built component.
        bool Resolve(const TypeDesc& t, const std::string& path, void*, const std::vector<ValueStep>& steps,
                     std::string& error) override {
            const ObjectDesc* target = _scope->Find(path);
            // The invisible scene root builds no object, so it cannot be a target; in a scene file
            // the empty path therefore fails. In a prefab file the empty path means the prefab's
            // root.
            if (!target || target->sceneRoot) {
                error = "no object at path \"" + path + "\"";
                return false;
            }
            uint32_t slot = 0;
            if (t.kind == FieldKind::ComponentRef && !_reader.ComponentSlot(t, *target, slot)) {
                error = "the object at \"" + path + "\" has no component of the field's type";
                return false;
            }
            // For a reference to a whole object the slot stays 0 and Link does not use it.
            _out.push_back(FieldLink{steps, &t, target, slot});
            return true;
        }

    private:
        FileReader& _reader;
        const ObjectDesc* _scope;
        std::vector<FieldLink>& _out;
    };

    bool ReadComponentFields(const Json& c, ComponentDesc& cs, const std::string& path,
                             const ObjectDesc* scope) {
        for (auto it = c.begin(); it != c.end(); ++it) {
            // ComponentTypes has already used this key to choose cs.type.
            if (it.key() == "type") continue;
            const FieldInfo* f = cs.type->FindField(it.key());
            if (!f) return Fail(path, cs.type->name + " has no field \"" + it.key() + "\"");
            FieldDesc read{f, AnyValue(*f->type), {}};
            // links writes straight into read.links, so a field's value and its references travel
            // together in one FieldDesc.
            Links links(*this, scope, read.links);
            std::string err;
            if (!JsonValues::Read(*f->type, it.value(), read.value.data(), &_assets, links, err))
                return Fail(path, cs.type->name + "." + it.key() + ": " + err);
            // A later value for the same field (an override) replaces the earlier one.
            bool replaced = false;
            for (FieldDesc& fs : cs.fields)
                if (fs.field == f) {
                    // The links are replaced along with the value. Otherwise a reference set by
                    // the prefab would still be applied after an instance had overridden the
                    // field.
                    fs = std::move(read);
                    replaced = true;
                    break;
                }
            if (!replaced) cs.fields.push_back(std::move(read));
        }
        return true;
    }

    static std::string Join(const std::string& a, const std::string& b) {
        return a.empty() ? b : a + "/" + b;
    }

    // Searches depth first and compares addresses, so siblings with the same name are told apart
    // even though their paths read alike. out is written only when the target is found.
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
    bool ComponentTypes(const Json& comps, const std::string& path, std::vector<const TypeEntry*>& out) {
        // out gets one type for each array element in file order, and the callers rely on that
        // when they fill slots.
        if (!comps.is_array()) return Fail(path, "components: expected an array");
        for (const Json& c : comps) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                return Fail(path, "components: every component needs a \"type\"");
            const std::string type = c["type"].get<std::string>();
            const TypeEntry* entry = ComponentRegistry::Instance().Find(type);
            // A registered type that is not a component is refused just like an unknown name.
            if (!entry || !entry->isComponent) return Fail(path, "unknown component \"" + type + "\"");
            out.push_back(entry);
        }
        return true;
    }

    bool CheckKeys(const Json& j, const std::string& path, const char* const* keys, size_t n) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (size_t i = 0; i < n; ++i)
                known = known || it.key() == keys[i];
            if (!known) return Fail(path, "unknown key \"" + it.key() + "\"");
        }
        return true;
    }

    // Writes only what the JSON mentions. That lets it serve both a new object, which keeps its
    // defaults, and a prefab copy, which keeps the prefab's values where the instance gives none.
    bool ReadHeader(const Json& j, ObjectDesc& desc, const std::string& path) {
        std::string err;
        if (j.contains("name")) {
            if (!j["name"].is_string()) return Fail(path, "name: expected a string");
            desc.name = j["name"].get<std::string>();
        } else if (desc.name.empty()) {
            // The root of a prefab file arrives here named after its file, and an instance with
            // its prefab's name, so the default is for objects that have no name yet.
            desc.name = "GameObject";
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) return Fail(path, "tag: expected a string");
            desc.tag = j["tag"].get<std::string>();
            // Tags and layers are checked against the current project, so Project::Load has to
            // come before any scene or prefab that uses them.
            if (!Project::Current().HasTag(desc.tag))
                return Fail(path, "tag: unknown tag \"" + desc.tag + "\"");
        }
        if (j.contains("layer")) {
            if (!j["layer"].is_string()) return Fail(path, "layer: expected a layer name");
            desc.layer = Project::Current().LayerIndex(j["layer"].get<std::string>());
            if (desc.layer < 0)
                return Fail(path, "layer: unknown layer \"" + j["layer"].get<std::string>() + "\"");
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) return Fail(path, "active: expected true or false");
            desc.active = j["active"].get<bool>();
        }
        float f[3];
        if (j.contains("position")) {
            if (!JsonValues::ReadFloats(j["position"], f, 3, 3, "[x, y, z]", err))
                return Fail(path, "position: " + err);
            desc.position = Vector3(f[0], f[1], f[2]);
        }
        if (j.contains("rotation")) {
            if (!JsonValues::ReadFloats(j["rotation"], f, 3, 3, "Euler angles [x, y, z] in degrees", err))
                return Fail(path, "rotation: " + err);
            // Normalizing keeps rounding in the conversion from leaving a quaternion that is not
            // of unit length.
            desc.rotation = glm::normalize(Math::Euler(Vector3(f[0], f[1], f[2])));
        }
        if (j.contains("scale")) {
            if (!JsonValues::ReadFloats(j["scale"], f, 3, 3, "[x, y, z]", err))
                return Fail(path, "scale: " + err);
            desc.scale = Vector3(f[0], f[1], f[2]);
        }
        return true;
    }

    // A prefab instance: a copy of the prefab's tree, then the instance's
    // overrides, fields of a component the prefab has or a component it lacks.
    bool ReadInstance(const Json& j, ObjectDesc& desc, const std::string& path, Pending& pending) {
        // "children" is missing on purpose of the format: an instance takes its children from the
        // prefab, and its overrides reach the prefab's root object only.
        static const char* keys[] = {"prefab",   "name",     "tag",   "layer",     "active",
                                     "position", "rotation", "scale", "components"};
        if (!CheckKeys(j, path, keys, std::size(keys))) return false;
        if (!j["prefab"].is_string()) return Fail(path, "prefab: expected a prefab name");
        std::string err;
        const Prefab* prefab = _assets.LoadPrefab(j["prefab"].get<std::string>(), err);
        if (!prefab) return Fail(path, "prefab: " + err);
        // CopyTo replaces desc completely, so it has to come before the header and component
        // overrides.
        DescOf(*prefab).CopyTo(desc);
        // Set after the copy, which brings along the prefab field of the prefab's root; that one
        // is set when the root is itself an instance.
        desc.prefab = prefab;
        if (!ReadHeader(j, desc, path)) return false;
        if (j.contains("components")) {
            const Json& comps = j["components"];
            std::vector<const TypeEntry*> types;
            if (!ComponentTypes(comps, path, types)) return false;
            // Added components join before any field is read, so references may point at them.
            std::vector<size_t> slots;
            for (const TypeEntry* entry : types) {
                if (entry->isTransform) {
                    // An instance may name the transform type its prefab already has, in order to
                    // override fields, or supply one where the prefab names none. It cannot swap
                    // one type for another.
                    if (desc.transform.type && desc.transform.type != entry)
                        return Fail(path, "components: an object has one transform");
                    desc.transform.type = entry;
                    slots.push_back(TransformSlot);
                    continue;
                }
                size_t slot = 0;
                // Looks for the first component of the type and adds one if there is none. With
                // MeshRenderer and Rigidbody in the prefab, an instance listing Rigidbody and
                // Light gets slots 1 and 2, the Light being new. Of several components of one type
                // only the first can be overridden.
                while (slot < desc.components.size() && desc.components[slot].type != entry)
                    ++slot;
                if (slot == desc.components.size()) desc.components.push_back(ComponentDesc{entry, {}});
                slots.push_back(slot);
            }
            pending.push_back(PendingFields{&desc, &comps, std::move(slots)});
        }
        return true;
    }

    Assets& _assets;
    std::string _file;
    std::string _error;
    // One instance of each component type a reference was checked against.
    std::map<const TypeEntry*, std::unique_ptr<Component>> _probes;
    // Stands in for the transform of objects that name no transform type.
    std::unique_ptr<Transform> _transformProbe;
};

} // namespace

// Returns null on failure, with the reason in error; a scene read only in part is dropped.
std::unique_ptr<SceneDesc> SceneLoader::ReadScene(Assets& assets, const std::string& name,
                                                  std::string& error) {
    if (!Assets::SafeName(name)) {
        error = "scene name \"" + name + "\" is not a name inside the assets folder";
        return nullptr;
    }
    FileReader reader(assets, assets.PathOf("scenes", name, ".json"));
    Json j;
    if (!reader.Parse(j)) {
        error = reader.error();
        return nullptr;
    }
    auto desc = std::make_unique<SceneDesc>();
    desc->name = name;
    desc->root = std::make_unique<ObjectDesc>();
    // Holds the top-level objects, so a path such as "Player/Gun" starts at their names. The flag
    // keeps references from pointing at this root itself.
    desc->root->sceneRoot = true;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        reader.Fail("", "expected an object with an \"objects\" array");
        error = reader.error();
        return nullptr;
    }
    FileReader::Pending pending;
    for (const Json& o : j["objects"]) {
        auto child = std::make_unique<ObjectDesc>();
        std::string n =
            o.is_object() && o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "?";
        if (!reader.ReadObject(o, *child, n, pending)) {
            error = reader.error();
            return nullptr;
        }
        desc->root->children.push_back(std::move(child));
    }
    // Waits until the last object has joined the root. Links look up paths from there and would
    // miss an object not yet added.
    if (!reader.ReadFields(pending, desc->root.get())) {
        error = reader.error();
        return nullptr;
    }
    Finish(*desc->root);
    return desc;
}

std::unique_ptr<ObjectDesc> SceneLoader::ReadPrefab(Assets& assets, const std::string& name,
                                                    std::string& error) {
    FileReader reader(assets, assets.PathOf("prefabs", name, ".json"));
    Json j;
    if (!reader.Parse(j)) {
        error = reader.error();
        return nullptr;
    }
    auto root = std::make_unique<ObjectDesc>();
    // The default name is the last part of the prefab's name: for "weapons/Sword" the slash is at
    // 7, so the text from 8 on gives "Sword". A "name" key in the file replaces it.
    root->name = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    FileReader::Pending pending;
    // The root's path is empty, so messages about its children start with the child's own name.
    if (!reader.ReadObject(j, *root, "", pending) || !reader.ReadFields(pending, root.get())) {
        error = reader.error();
        return nullptr;
    }
    // Set after reading, because the file may have changed the name.
    root->cloneName = root->name + "(Clone)";
    Finish(*root);
    return root;
}

// ---- building

} // namespace zg::detail

namespace zg {

// The loader builds objects before they are live; it needs their private parts.
class LoaderAccess {
public:
    // The scene takes ownership and the caller gets a plain pointer. The object is marked as being
    // built before it joins the scene and stays so until Finish.
    static GameObject* NewObject(const std::string& name, Scene& scene, size_t components,
                                 std::unique_ptr<Transform> transform) {
        auto obj = std::unique_ptr<GameObject>(new GameObject(name, &scene, components, std::move(transform)));
        obj->_building = true;
        GameObject* raw = obj.get();
        scene._objects.push_back(std::move(obj));
        return raw;
    }
    // Room for n more objects, growing as push_back would, so a scene built piece by piece stays linear.
    static void Reserve(Scene& scene, size_t n) {
        std::vector<std::unique_ptr<GameObject>>& objects = scene._objects;
        // With 100 objects, capacity 100 and n = 10 this reserves max(110, 200) = 200. Reserving
        // exactly 110 would move the whole list again on each small build.
        if (objects.capacity() - objects.size() < n)
            objects.reserve(std::max(objects.size() + n, 2 * objects.capacity()));
    }
    // A new transform of the object being built, in the same scene as parent:
    // nothing is awake and no world pose has been read, so it only needs linking.
    static void Place(Transform& t, Transform* parent, const Vector3& position, const Quaternion& rotation,
                      const Vector3& scale, size_t children) {
        // Both ends of the parent link are set here, and children are appended in build order,
        // which is the order in the file.
        t._localPosition = position;
        t._localRotation = rotation;
        t._localScale = scale;
        t._children.reserve(children);
        if (parent) {
            t._parent = parent;
            parent->_children.push_back(&t);
        }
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

// Objects, components and plain field values; references wait for the whole tree.
GameObject* BuildTree(const ObjectDesc& desc, const std::string& name, Scene& scene, Transform* parent,
                      GameObject** built) {
    // own stays null when the description names no transform type. The cast relies on the type
    // having been marked isTransform when the file was read.
    std::unique_ptr<Transform> own;
    if (desc.transform.type) own.reset(static_cast<Transform*>(desc.transform.type->makeComponent().release()));
    // The extra one makes room for the transform, which comes before the listed components.
    GameObject* obj = LoaderAccess::NewObject(name, scene, desc.components.size() + 1, std::move(own));
    obj->tag = desc.tag;
    obj->SetLayer(desc.layer);
    obj->SetActive(desc.active);
    LoaderAccess::SetPrefab(*obj, desc.prefab);
    Transform& t = obj->transform();
    // The children below are given &t as their parent, so this transform is placed before they are
    // built.
    LoaderAccess::Place(t, parent, desc.position, desc.rotation, desc.scale, desc.children.size());
    for (const FieldDesc& f : desc.transform.fields)
        f.field->type->copy(f.field->address(&t), f.value.data());
    // Indexed by the number from Finish, so Link can find an object from its description without a
    // search.
    built[desc.index] = obj;
    for (const ComponentDesc& c : desc.components) {
        // Components are attached in description order, because Link and ComponentSlot find them
        // by position.
        Component* component = LoaderAccess::Attach(*obj, c.type->makeComponent(), c.type->hooks);
        for (const FieldDesc& f : c.fields)
            f.field->type->copy(f.field->address(component), f.value.data());
    }
    // Children keep their own names; only the top object gets its name from the caller, which for
    // a prefab is the one ending in "(Clone)".
    for (const std::unique_ptr<ObjectDesc>& child : desc.children)
        BuildTree(*child, child->name, scene, &t, built);
    return obj;
}

// Needs the whole tree built, since a field may refer to an object that comes later. Going through
// linkedFields avoids another walk over the tree.
void Link(const ObjectDesc& root, GameObject* const* built) {
    for (const ObjectDesc::LinkedField& lf : root.linkedFields) {
        // Components were attached in desc order after the Transform.
        Component* c = built[lf.object]->components()[lf.component + 1].get();
        void* field = lf.field->field->address(c);
        for (const FieldLink& l : lf.field->links) {
            // Starts at the field and follows the recorded steps to the reference itself. With no
            // steps, the field is the reference.
            void* at = field;
            for (const ValueStep& s : l.steps)
                at = s.Follow(at);
            GameObject* target = built[l.target->index];
            if (l.type->kind == FieldKind::Object)
                l.type->setObject(at, target);
            else
                l.type->setComponent(at, target->components()[l.component].get());
        }
    }
}

} // namespace

GameObject* SceneLoader::Build(const ObjectDesc& prefabRoot, Scene& scene, Transform* parent) {
    // The description must have been through Finish. Its numbers run from 0 to treeSize - 1, so
    // BuildTree fills each entry.
    std::vector<GameObject*> built(prefabRoot.treeSize);
    LoaderAccess::Reserve(scene, prefabRoot.treeSize);
    GameObject* obj = BuildTree(prefabRoot, prefabRoot.cloneName, scene, parent, built.data());
    Link(prefabRoot, built.data());
    // The marks are cleared only after linking and for the whole tree together, so no object
    // leaves construction while another still lacks its references.
    for (GameObject* o : built)
        LoaderAccess::Finish(*o);
    return obj;
}

std::vector<GameObject*> SceneLoader::Build(const SceneDesc& desc, Scene& scene) {
    const ObjectDesc& root = *desc.root;
    // Sized with the invisible root included, so indices match the description; entry 0 stays
    // null, and links never lead to it because Resolve refuses that root.
    std::vector<GameObject*> built(root.treeSize);
    std::vector<GameObject*> roots;
    LoaderAccess::Reserve(scene, root.treeSize);
    for (const std::unique_ptr<ObjectDesc>& child : root.children)
        roots.push_back(BuildTree(*child, child->name, scene, nullptr, built.data()));
    Link(root, built.data());
    // Slot 0 is the scene's invisible root, which builds no object.
    for (size_t i = 1; i < built.size(); ++i)
        LoaderAccess::Finish(*built[i]);
    return roots;
}

} // namespace zg::detail
