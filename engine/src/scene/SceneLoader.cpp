/*
 * Reads scene and prefab files into description trees and builds live objects from them. Reading
 * takes two passes: the first makes the objects with their component lists and copies in prefabs,
 * the second converts field values, since a reference may point at an object further on in the
 * file. The finished tree is then numbered, and building uses the numbers as slots in an array of
 * new objects. Objects get their plain values first and references once the targets exist.
 * Building doesn't change a description, so one prefab can be built many times; waking the objects
 * is left to the caller.
 */
#include "scene/SceneLoader.h"

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Project.h"
#include "engine/Scene.h"

#include "platform/TextFile.h"
#include "scene/JsonText.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace zg::detail {

// ---- descriptions

const ObjectDesc* ObjectDesc::Find(const std::string& path) const {
    // Goes down by the first child of each name, without trying a later child of the same name and
    // without "[n]" steps; an empty path is this object itself.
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

// map collects old to new addresses, because the copied components still hold links into src until
// Remap runs. Numbers, sizes and the list of linked fields aren't copied: they belong to a whole
// file's tree and come from Finish.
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

// Links can point anywhere in the tree, also to objects copied after their holder, so this needs
// the complete map. A target that isn't in the map is left alone.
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

// Numbers the tree depth first and lists the fields that hold references;
// height counts d's own level and the levels below it.
uint32_t Number(ObjectDesc& d, uint32_t next, ObjectDesc& root, uint32_t& height) {
    // For a root with children A and B, where A has a child C, the numbers are root 0, A 1, C 2, B
    // 3; 4 is returned and height is 3.
    d.index = next++;
    // The address of each field with links is kept, so neither component nor field lists may grow
    // after this.
    for (uint32_t ci = 0; ci < d.components.size(); ++ci)
        for (const FieldDesc& f : d.components[ci].fields)
            if (!f.links.empty()) root.linkedFields.push_back(ObjectDesc::LinkedField{d.index, ci, &f});
    uint32_t below = 0;
    for (std::unique_ptr<ObjectDesc>& child : d.children) {
        uint32_t h = 0;
        next = Number(*child, next, root, h);
        below = std::max(below, h);
    }
    height = below + 1;
    return next;
}

// Once a file is read its tree no longer changes, so indices and field addresses hold.
void Finish(ObjectDesc& root) {
    // Number appends, so a second call must start from an empty list.
    root.linkedFields.clear();
    // treeSize counts a scene's invisible root too, as it takes number 0.
    root.treeSize = Number(root, 0, root, root.treeHeight);
    // A scene's invisible root is no level of its own.
    if (root.sceneRoot) --root.treeHeight;
}

} // namespace

void ObjectDesc::CopyTo(ObjectDesc& dst) const {
    DescMap map;
    // Everything dst held is overwritten, its name included, so overrides have to come after this
    // call. Below the root, addresses survive the move because children sit behind unique_ptr.
    std::unique_ptr<ObjectDesc> c = CloneInto(*this, map);
    // The copy's root moves into dst, so what pointed at it must point at dst.
    for (auto& [from, to] : map)
        if (to == c.get()) to = &dst;
    dst = std::move(*c);
    Remap(dst, map);
}

// ---- reading files

namespace {

// For "props/Door" this is "Door".
std::string Leaf(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A file's path as messages show it: the name part, which came from a scene
// or the command line, is echoed like any other input.
std::string Shown(const Assets& assets, const char* folder, const std::string& name) {
    return assets.PathOf(folder, JsonValues::Echo(name, 96), ".json");
}

// Reads one file, in two steps that must run in this order: ReadObject for each top-level object,
// then ReadFields once with everything that was left pending. The first failure stops the reading
// and its message stays in error().
class FileReader {
    // Components whose fields wait for the whole file: entry i of comps fills
    // desc->components[slots[i]], or desc->transform for TransformSlot.
    static constexpr size_t TransformSlot = SIZE_MAX;
    // comps points into the parsed Json, which must therefore live until ReadFields is done. Slots
    // are indices, not pointers, because the component list can still grow and move while it is
    // being read.
    struct PendingFields {
        ObjectDesc* desc;
        const Json* comps;
        std::vector<size_t> slots;
    };

public:
    using Pending = std::vector<PendingFields>;
    // The objects from a file's root (or a scene's top level) down to the one being read.
    using Chain = std::vector<const ObjectDesc*>;

    FileReader(Assets& assets, std::string file, bool prefabFile)
        : _assets(assets), _file(std::move(file)), _prefabFile(prefabFile) {}

    // The false it returns lets callers fail and leave in one expression.
    bool Fail(const std::string& path, const std::string& what) {
        _error = _file + ": " + (path.empty() ? "" : path + ": ") + what;
        return false;
    }
    // A failure at the object being read.
    bool FailHere(const std::string& what) { return Fail(PathText(_chain), what); }
    const std::string& error() const { return _error; }

    bool Parse(const std::string& text, Json& out) {
        JsonText parser;
        std::string err;
        return parser.Parse(text, out, err) || Fail("", err);
    }

    // Reads one object (and its children) into desc. Fields wait in pending
    // until the whole file is known, so that paths can point anywhere in it.
    bool ReadObject(const Json& j, ObjectDesc& desc, Pending& pending) {
        // The chain gives messages their path and ReadChildren its depth, so it has to be popped
        // on failure too.
        _chain.push_back(&desc);
        bool ok = ReadObjectHere(j, desc, pending);
        _chain.pop_back();
        return ok;
    }

    // scope is the object that paths in this file start from: the invisible root for a scene, the
    // prefab's own root for a prefab.
    bool ReadFields(const Pending& pending, const ObjectDesc* scope) {
        for (const PendingFields& p : pending) {
            for (size_t i = 0; i < p.comps->size(); ++i) {
                ComponentDesc& target =
                    p.slots[i] == TransformSlot ? p.desc->transform : p.desc->components[p.slots[i]];
                if (!ReadComponentFields((*p.comps)[i], target, *p.desc, scope)) return false;
            }
        }
        return true;
    }

    // The first component of target that a reference of type t accepts: its slot, 0 being the Transform.
    bool ComponentSlot(const TypeDesc& t, const ObjectDesc& target, uint32_t& slot) {
        // accepts tests a component instance, but the file's own components don't exist yet, so
        // one sample per type is made and kept for later questions.
        if (!_transformProbe) _transformProbe = std::make_unique<Transform>();
        Component* transform = _transformProbe.get();
        // A description that names its own transform type is tested with that type, otherwise with
        // a plain Transform.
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
                // One more than the index, as slot 0 is the Transform: with components Door and
                // Light, a reference to Light gets slot 2. Link uses the same numbering.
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
        // The address is ignored because the value being filled is only a template that gets
        // copied into each live component; the steps can be walked again in any copy.
        bool Resolve(const TypeDesc& t, const std::string& path, void*, const std::vector<ValueStep>& steps,
                     std::string& error) override {
            const ObjectDesc* target = _scope->Find(path);
            // An empty path finds the scope itself, which is a fair target in a prefab but not an
            // object in a scene.
            if (!target || target->sceneRoot) {
                error = "no object at path \"" + JsonValues::Echo(path) + "\"";
                return false;
            }
            // Stays 0 for an Object reference, where Link doesn't look at it.
            uint32_t slot = 0;
            if (t.kind == FieldKind::ComponentRef && !_reader.ComponentSlot(t, *target, slot)) {
                error =
                    "the object at \"" + JsonValues::Echo(path) + "\" has no component of the field's type";
                return false;
            }
            _out.push_back(FieldLink{steps, &t, target, slot});
            return true;
        }

    private:
        FileReader& _reader;
        const ObjectDesc* _scope;
        std::vector<FieldLink>& _out;
    };

    // A path as messages show it: names joined by "/", below a prefab file's
    // root (which stands for itself alone); a deep one keeps its two ends.
    std::string PathText(const Chain& chain) const {
        size_t first = _prefabFile && chain.size() > 1 ? 1 : 0;
        size_t n = chain.size() - first;
        std::string out;
        for (size_t i = 0; i < n; ++i) {
            // With 12 names, 0 to 2 are written, then "/...", i jumps to 7 and the loop adds one,
            // so 8 to 11 follow: three from the top and four from the bottom.
            if (n > 8 && i == 3) {
                out += "/...";
                i = n - 5;
                continue;
            }
            const std::string& name = chain[first + i]->name;
            out += (i == 0 ? "" : "/") + (name.empty() ? std::string("?") : JsonValues::Echo(name, 40));
        }
        return out;
    }

    // The chain from scope (left out when it is a scene's root) to target.
    bool Walk(const ObjectDesc* at, const ObjectDesc* target, Chain& chain) const {
        // Depth first: an object is pushed on the way down and popped if target isn't below it, so
        // on success the chain holds just the path.
        if (!at->sceneRoot) chain.push_back(at);
        if (at == target) return true;
        for (const std::unique_ptr<ObjectDesc>& c : at->children)
            if (Walk(c.get(), target, chain)) return true;
        if (!at->sceneRoot) chain.pop_back();
        return false;
    }

    // By the time fields are read _chain is empty again, so the path is searched for in the tree;
    // this only happens when a message is due. A target that isn't found is shown by its own name.
    std::string PathOf(const ObjectDesc* scope, const ObjectDesc& target) const {
        Chain chain;
        Walk(scope, &target, chain);
        return PathText(chain.empty() ? Chain{&target} : chain);
    }

    bool ReadObjectHere(const Json& j, ObjectDesc& desc, Pending& pending) {
        if (!j.is_object()) return FailHere("expected an object, got " + JsonValues::Describe(j));
        // Named at once, so that a message about the object names it as the game would.
        if (j.contains("name") && j["name"].is_string())
            desc.name = j["name"].get<std::string>();
        else if (j.contains("prefab") && j["prefab"].is_string())
            desc.name = Leaf(j["prefab"].get<std::string>());
        else if (desc.name.empty())
            desc.name = "GameObject";
        // An instance counts as one here; ReadInstance adds the rest of its prefab.
        if (++_objects > SceneLoader::MaxObjects)
            return FailHere("more than " + std::to_string(SceneLoader::MaxObjects) + " objects in one file");
        // An instance allows other keys and starts from a copied tree, so it leaves the normal
        // path before CheckKeys.
        if (j.contains("prefab")) return ReadInstance(j, desc, pending);
        static const char* keys[] = {"name",     "tag",   "layer",      "active",  "position",
                                     "rotation", "scale", "components", "children"};
        if (!CheckKeys(j, keys, std::size(keys))) return false;
        if (!ReadHeader(j, desc)) return false;
        if (j.contains("components")) {
            const Json& comps = j["components"];
            std::vector<const TypeEntry*> types;
            if (!ComponentTypes(comps, types)) return false;
            std::vector<size_t> slots;
            for (const TypeEntry* entry : types) {
                // A transform type has a place of its own outside the component list and is
                // allowed once.
                if (entry->isTransform) {
                    if (desc.transform.type) return FailHere("components: an object has one " + entry->name);
                    desc.transform.type = entry;
                    slots.push_back(TransformSlot);
                    continue;
                }
                // The index the next line's component will get. Repeating a type here makes a
                // second component, while ReadInstance treats it as an override.
                slots.push_back(desc.components.size());
                desc.components.push_back(ComponentDesc{entry, {}});
            }
            pending.push_back(PendingFields{&desc, &comps, std::move(slots)});
        }
        return !j.contains("children") || ReadChildren(j["children"], desc.children, pending);
    }

    // The objects of a "children" array, appended to out.
    bool ReadChildren(const Json& kids, std::vector<std::unique_ptr<ObjectDesc>>& out, Pending& pending) {
        if (!kids.is_array())
            return FailHere("children: expected an array, got " + JsonValues::Describe(kids));
        // _chain already includes the parent, so at MaxDepth its children would be one level too
        // deep; an empty array is fine there.
        if (!kids.empty() && _chain.size() >= SceneLoader::MaxDepth)
            return FailHere("children: objects nest deeper than " + std::to_string(SceneLoader::MaxDepth) +
                            " levels");
        for (const Json& k : kids) {
            auto child = std::make_unique<ObjectDesc>();
            // pending keeps the child's address, which holds when the unique_ptr moves into out.
            if (!ReadObject(k, *child, pending)) return false;
            out.push_back(std::move(child));
        }
        return true;
    }

    // Children a scene adds to a placed prefab: after the prefab's own, or
    // before the one named by "childrenBefore", so that what the scene adds
    // can sit among what the prefab brings (and draw beneath its later parts).
    bool ReadAddedChildren(const Json& j, ObjectDesc& desc, const std::string& prefabName, Pending& pending) {
        std::vector<std::unique_ptr<ObjectDesc>>& kids = desc.children;
        // With prefab children Body and Label, "childrenBefore": "Label" and new children Icon and
        // Glow, place becomes 1 and the result is Body, Icon, Glow, Label. Without the key, new
        // children go to the end.
        size_t place = kids.size();
        if (j.contains("childrenBefore")) {
            const Json& before = j["childrenBefore"];
            if (!before.is_string())
                return FailHere("childrenBefore: expected the name of a child of the prefab, got " +
                                JsonValues::Describe(before));
            if (!j.contains("children"))
                return FailHere("childrenBefore: there are no \"children\" to place");
            const std::string& name = before.get_ref<const std::string&>();
            place = 0;
            while (place < kids.size() && kids[place]->name != name)
                ++place;
            if (place == kids.size())
                return FailHere("childrenBefore: the prefab \"" + JsonValues::Echo(prefabName) +
                                "\" has no child \"" + JsonValues::Echo(name) + "\"");
        }
        if (!j.contains("children")) return true;
        // Read into a list of their own and inserted in one go, which keeps their order.
        std::vector<std::unique_ptr<ObjectDesc>> added;
        if (!ReadChildren(j["children"], added, pending)) return false;
        kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(place), std::make_move_iterator(added.begin()),
                    std::make_move_iterator(added.end()));
        return true;
    }

    bool ReadComponentFields(const Json& c, ComponentDesc& cs, const ObjectDesc& desc,
                             const ObjectDesc* scope) {
        for (auto it = c.begin(); it != c.end(); ++it) {
            // ComponentTypes has dealt with this key.
            if (it.key() == "type") continue;
            const FieldInfo* f = cs.type->FindField(it.key());
            if (!f)
                return Fail(PathOf(scope, desc),
                            cs.type->name + " has no field \"" + JsonValues::Echo(it.key()) + "\"");
            FieldDesc read{f, AnyValue(*f->type), {}};
            Links links(*this, scope, read.links);
            std::string err;
            if (!JsonValues::Read(*f->type, it.value(), read.value.data(), &_assets, links, err, f->flags))
                return Fail(PathOf(scope, desc), cs.type->name + "." + it.key() + ": " + err);
            // A later value for the same field (an override) replaces the earlier one.
            bool replaced = false;
            // The whole FieldDesc is replaced, so links that came with a prefab's value disappear
            // along with it. The search is by field, so each field is stored once.
            for (FieldDesc& fs : cs.fields)
                if (fs.field == f) {
                    fs = std::move(read);
                    replaced = true;
                    break;
                }
            if (!replaced) cs.fields.push_back(std::move(read));
        }
        return true;
    }

    // The registered type of every entry of a "components" array.
    bool ComponentTypes(const Json& comps, std::vector<const TypeEntry*>& out) {
        if (!comps.is_array())
            return FailHere("components: expected an array, got " + JsonValues::Describe(comps));
        // One output per entry, in order: ReadFields pairs entry i with slot i.
        for (const Json& c : comps) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                return FailHere("components: every component needs a \"type\"");
            const std::string& type = c["type"].get_ref<const std::string&>();
            const TypeEntry* entry = ComponentRegistry::Instance().Find(type);
            // The registry also holds types that aren't components, such as the typed objects of
            // lists.
            if (!entry || !entry->isComponent)
                return FailHere("unknown component \"" + JsonValues::Echo(type) + "\"");
            out.push_back(entry);
        }
        return true;
    }

    bool CheckKeys(const Json& j, const char* const* keys, size_t n) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (size_t i = 0; i < n; ++i)
                known = known || it.key() == keys[i];
            if (!known) return FailHere("unknown key \"" + JsonValues::Echo(it.key()) + "\"");
        }
        return true;
    }

    bool ReadHeader(const Json& j, ObjectDesc& desc) {
        // Absent keys leave desc as it is, which means the defaults for a new object and the
        // prefab's values for an instance.
        std::string err;
        if (j.contains("name")) {
            if (!j["name"].is_string())
                return FailHere("name: expected a string, got " + JsonValues::Describe(j["name"]));
            // Again for an instance, whose copy of the prefab brought the prefab's name.
            desc.name = j["name"].get<std::string>();
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string())
                return FailHere("tag: expected a string, got " + JsonValues::Describe(j["tag"]));
            desc.tag = j["tag"].get<std::string>();
            // Tags and layers are checked against the current project, so its settings must be
            // loaded before any file that uses them.
            if (!Project::Current().HasTag(desc.tag))
                return FailHere("tag: unknown tag \"" + JsonValues::Echo(desc.tag) + "\"");
        }
        if (j.contains("layer")) {
            if (!j["layer"].is_string())
                return FailHere("layer: expected a layer name, got " + JsonValues::Describe(j["layer"]));
            const std::string& layer = j["layer"].get_ref<const std::string&>();
            desc.layer = Project::Current().LayerIndex(layer);
            if (desc.layer < 0) return FailHere("layer: unknown layer \"" + JsonValues::Echo(layer) + "\"");
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean())
                return FailHere("active: expected true or false, got " + JsonValues::Describe(j["active"]));
            desc.active = j["active"].get<bool>();
        }
        float f[3];
        if (j.contains("position")) {
            if (!JsonValues::ReadFloats(j["position"], f, 3, 3, "[x, y, z]", err))
                return FailHere("position: " + err);
            desc.position = Vector3(f[0], f[1], f[2]);
        }
        if (j.contains("rotation")) {
            if (!JsonValues::ReadFloats(j["rotation"], f, 3, 3, "Euler angles [x, y, z] in degrees", err))
                return FailHere("rotation: " + err);
            // The angles become a quaternion, normalized because only unit quaternions are pure
            // rotations.
            desc.rotation = glm::normalize(Math::Euler(Vector3(f[0], f[1], f[2])));
        }
        if (j.contains("scale")) {
            if (!JsonValues::ReadFloats(j["scale"], f, 3, 3, "[x, y, z]", err))
                return FailHere("scale: " + err);
            desc.scale = Vector3(f[0], f[1], f[2]);
        }
        return true;
    }

    // A prefab instance: a copy of the prefab's tree, then the instance's
    // overrides, fields of a component the prefab has or a component it lacks,
    // and children of the instance's own among the prefab's.
    bool ReadInstance(const Json& j, ObjectDesc& desc, Pending& pending) {
        static const char* keys[] = {"prefab",     "name",     "tag",           "layer",
                                     "active",     "position", "rotation",      "scale",
                                     "components", "children", "childrenBefore"};
        if (!CheckKeys(j, keys, std::size(keys))) return false;
        if (!j["prefab"].is_string())
            return FailHere("prefab: expected a prefab name, got " + JsonValues::Describe(j["prefab"]));
        std::string err;
        const std::string& name = j["prefab"].get_ref<const std::string&>();
        const Prefab* prefab = _assets.LoadPrefab(name, err);
        if (!prefab) return FailHere("prefab: " + err);
        // The instance itself takes the place of the prefab's root, hence the - 1 below: with
        // three objects in the chain and a prefab of height 4, the deepest object is at level 3 -
        // 1 + 4 = 6.
        const ObjectDesc& root = DescOf(*prefab);
        // The copy's tree hangs from this object's place: it counts towards this file's depth and size.
        if (_chain.size() - 1 + root.treeHeight > SceneLoader::MaxDepth)
            return FailHere(
                fmt::format("prefab: \"{}\" is {} levels deep, so its objects here would nest deeper "
                            "than {} levels",
                            JsonValues::Echo(name), root.treeHeight, SceneLoader::MaxDepth));
        // ReadObjectHere has already counted the root: a prefab of 5 objects adds 4.
        _objects += root.treeSize - 1;
        if (_objects > SceneLoader::MaxObjects)
            return FailHere("more than " + std::to_string(SceneLoader::MaxObjects) + " objects in one file");
        // Overwrites desc, so it comes before ReadHeader, which puts the instance's own name and
        // settings back over the prefab's.
        root.CopyTo(desc);
        // Set after the copy, which brings the prefab root's own value along.
        desc.prefab = prefab;
        if (!ReadHeader(j, desc)) return false;
        if (j.contains("components")) {
            const Json& comps = j["components"];
            std::vector<const TypeEntry*> types;
            if (!ComponentTypes(comps, types)) return false;
            // Added components join before any field is read, so references may point at them.
            std::vector<size_t> slots;
            for (const TypeEntry* entry : types) {
                if (entry->isTransform) {
                    // Naming the prefab's transform type again is an override; a prefab without
                    // one may gain one here.
                    if (desc.transform.type && desc.transform.type != entry)
                        return FailHere("components: an object has one transform");
                    desc.transform.type = entry;
                    slots.push_back(TransformSlot);
                    continue;
                }
                size_t slot = 0;
                // Takes the first component of this type; reaching the end means the prefab lacks
                // it. A type listed twice ends at the same slot, so the later entry's values win.
                while (slot < desc.components.size() && desc.components[slot].type != entry)
                    ++slot;
                if (slot == desc.components.size()) desc.components.push_back(ComponentDesc{entry, {}});
                slots.push_back(slot);
            }
            pending.push_back(PendingFields{&desc, &comps, std::move(slots)});
        }
        return ReadAddedChildren(j, desc, name, pending);
    }

    Assets& _assets;
    std::string _file;
    bool _prefabFile;
    std::string _error;
    Chain _chain;
    // A running total over the whole file, including the objects copied in from prefabs.
    size_t _objects = 0;
    // One instance of each component type a reference was checked against.
    std::map<const TypeEntry*, std::unique_ptr<Component>> _probes;
    std::unique_ptr<Transform> _transformProbe;
};

// The text of a file of the assets folder; Missing leaves error to the caller.
TextFile::Status ReadAssetFile(const std::string& path, const std::string& shown, std::string& text,
                               std::string& error) {
    std::string reason;
    TextFile::Status status = TextFile::Read(path, text, reason);
    if (status == TextFile::Status::Failed) error = shown + ": " + reason;
    return status;
}

} // namespace

std::unique_ptr<SceneDesc> SceneLoader::ReadScene(Assets& assets, const std::string& name,
                                                  std::string& error) {
    // Checked before the name becomes part of a path.
    if (!Assets::SafeName(name)) {
        error = "scene name \"" + JsonValues::Echo(name) + "\" is not a name inside the assets folder";
        return nullptr;
    }
    std::string text;
    std::string shown = Shown(assets, "scenes", name);
    TextFile::Status status = ReadAssetFile(assets.PathOf("scenes", name, ".json"), shown, text, error);
    if (status == TextFile::Status::Missing)
        error = "no scene \"" + JsonValues::Echo(name) + "\" (" + shown + ")";
    if (status != TextFile::Status::Read) return nullptr;
    return ReadSceneText(assets, name, text, error);
}

std::unique_ptr<SceneDesc> SceneLoader::ReadSceneText(Assets& assets, const std::string& name,
                                                      const std::string& text, std::string& error) {
    FileReader reader(assets, Shown(assets, "scenes", name), false);
    // pending refers into j, so j has to stay alive and unchanged until ReadFields returns.
    Json j;
    if (!reader.Parse(text, j)) {
        error = reader.error();
        return nullptr;
    }
    auto desc = std::make_unique<SceneDesc>();
    desc->name = name;
    desc->root = std::make_unique<ObjectDesc>();
    // Gives the top-level objects one parent, so paths start with their names and Find, ReadFields
    // and Finish work on a single tree.
    desc->root->sceneRoot = true;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        reader.Fail("", "expected an object with an \"objects\" array");
        error = reader.error();
        return nullptr;
    }
    FileReader::Pending pending;
    for (const Json& o : j["objects"]) {
        auto child = std::make_unique<ObjectDesc>();
        if (!reader.ReadObject(o, *child, pending)) {
            error = reader.error();
            return nullptr;
        }
        desc->root->children.push_back(std::move(child));
    }
    if (!reader.ReadFields(pending, desc->root.get())) {
        error = reader.error();
        return nullptr;
    }
    // Comes last, because reading fields still adds to the lists whose addresses it records.
    Finish(*desc->root);
    return desc;
}

std::unique_ptr<ObjectDesc> SceneLoader::ReadPrefab(Assets& assets, const std::string& name,
                                                    std::string& error) {
    std::string text;
    TextFile::Status status =
        ReadAssetFile(assets.PathOf("prefabs", name, ".json"), Shown(assets, "prefabs", name), text, error);
    if (status == TextFile::Status::Missing) error = "no prefab \"" + JsonValues::Echo(name) + "\"";
    if (status != TextFile::Status::Read) return nullptr;
    return ReadPrefabText(assets, name, text, error);
}

std::unique_ptr<ObjectDesc> SceneLoader::ReadPrefabText(Assets& assets, const std::string& name,
                                                        const std::string& text, std::string& error) {
    FileReader reader(assets, Shown(assets, "prefabs", name), true);
    Json j;
    if (!reader.Parse(text, j)) {
        error = reader.error();
        return nullptr;
    }
    auto root = std::make_unique<ObjectDesc>();
    // Stands unless the file gives the object a name.
    root->name = Leaf(name);
    FileReader::Pending pending;
    if (!reader.ReadObject(j, *root, pending) || !reader.ReadFields(pending, root.get())) {
        error = reader.error();
        return nullptr;
    }
    // Taken after reading, which may have changed the name: a root "Door" is built as
    // "Door(Clone)", while the objects below keep their names.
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
    static GameObject* NewObject(const std::string& name, Scene& scene, size_t components,
                                 std::unique_ptr<Transform> transform) {
        auto obj =
            std::unique_ptr<GameObject>(new GameObject(name, &scene, components, std::move(transform)));
        // Stays set until Build has linked the whole tree and calls Finish.
        obj->_building = true;
        GameObject* raw = obj.get();
        scene._objects.push_back(std::move(obj));
        return raw;
    }
    // Room for n more objects, growing as push_back would, so a scene built piece by piece stays linear.
    static void Reserve(Scene& scene, size_t n) {
        std::vector<std::unique_ptr<GameObject>>& objects = scene._objects;
        // With 90 objects, room for 100 and n = 20, this reserves max(110, 200) = 200, not just
        // 110, so that the next few calls needn't move the list again.
        if (objects.capacity() - objects.size() < n)
            objects.reserve(std::max(objects.size() + n, 2 * objects.capacity()));
    }
    // A new transform of the object being built, in the same scene as parent:
    // nothing is awake and no world pose has been read, so it only needs linking.
    static void Place(Transform& t, Transform* parent, const Vector3& position, const Quaternion& rotation,
                      const Vector3& scale, size_t children) {
        // Written straight into the members, with the parent linked last; a null parent leaves the
        // object at the top level of the scene.
        t._localPosition = position;
        t._localRotation = rotation;
        t._localScale = scale;
        t._children.reserve(children);
        if (parent) t.JoinChildren(*parent);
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
    std::unique_ptr<Transform> own;
    // The cast holds because FileReader puts only types marked isTransform here. Without such a
    // type own stays null.
    if (desc.transform.type)
        own.reset(static_cast<Transform*>(desc.transform.type->makeComponent().release()));
    // One more than the described components, for the Transform.
    GameObject* obj = LoaderAccess::NewObject(name, scene, desc.components.size() + 1, std::move(own));
    obj->tag = desc.tag;
    obj->SetLayer(desc.layer);
    obj->SetActive(desc.active);
    LoaderAccess::SetPrefab(*obj, desc.prefab);
    Transform& t = obj->transform();
    LoaderAccess::Place(t, parent, desc.position, desc.rotation, desc.scale, desc.children.size());
    for (const FieldDesc& f : desc.transform.fields)
        f.field->type->copy(f.field->address(&t), f.value.data());
    // Link finds the object again by this number.
    built[desc.index] = obj;
    for (const ComponentDesc& c : desc.components) {
        // Nothing else may be attached in between: component i has to end up at i + 1, where Link
        // looks for it.
        Component* component = LoaderAccess::Attach(*obj, c.type->makeComponent(), c.type->hooks);
        // Copied, not moved: the description has to serve the next build.
        for (const FieldDesc& f : c.fields)
            f.field->type->copy(f.field->address(component), f.value.data());
    }
    for (const std::unique_ptr<ObjectDesc>& child : desc.children)
        BuildTree(*child, child->name, scene, &t, built);
    return obj;
}

void Link(const ObjectDesc& root, GameObject* const* built) {
    // Runs after BuildTree has filled built, since a target may come later in the tree than the
    // field that points at it.
    for (const ObjectDesc::LinkedField& lf : root.linkedFields) {
        // Components were attached in desc order after the Transform.
        Component* c = built[lf.object]->components()[lf.component + 1].get();
        void* field = lf.field->field->address(c);
        for (const FieldLink& l : lf.field->links) {
            void* at = field;
            // The copied value has the same shape as the described one, so the steps lead to the
            // same part: for the third element of an array of structs, index 2 and then the field.
            // No steps means the field itself is the reference.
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
    // Needs a tree that Finish has numbered: the numbers 0 to treeSize - 1 fill this array without
    // gaps.
    std::vector<GameObject*> built(prefabRoot.treeSize);
    LoaderAccess::Reserve(scene, prefabRoot.treeSize);
    GameObject* obj = BuildTree(prefabRoot, prefabRoot.cloneName, scene, parent, built.data());
    Link(prefabRoot, built.data());
    // Building ends for all objects together, after linking, so none leaves that state with
    // references still unset.
    for (GameObject* o : built)
        LoaderAccess::Finish(*o);
    return obj;
}

std::vector<GameObject*> SceneLoader::Build(const SceneDesc& desc, Scene& scene) {
    const ObjectDesc& root = *desc.root;
    std::vector<GameObject*> built(root.treeSize);
    std::vector<GameObject*> roots;
    LoaderAccess::Reserve(scene, root.treeSize);
    // Top-level objects are built with no parent, and their order in the file is the order of the
    // result.
    for (const std::unique_ptr<ObjectDesc>& child : root.children)
        roots.push_back(BuildTree(*child, child->name, scene, nullptr, built.data()));
    Link(root, built.data());
    // Slot 0 is the scene's invisible root, which builds no object.
    for (size_t i = 1; i < built.size(); ++i)
        LoaderAccess::Finish(*built[i]);
    return roots;
}

} // namespace zg::detail
