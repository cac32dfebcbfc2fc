/*
 * Keeps the table of registered types, found by name or by C++ type, and the functions through
 * which type-blind code reaches typed fields. That code passes fields as void*, so the field
 * helpers cast to the one type they serve and the caller must have matched the field's kind first.
 * Registration fills the entry it is handed; lookups afterwards return pointers into the table, or
 * null for something unknown.
 */
#include "engine/Reflect.h"

#include "engine/GameObject.h"
#include "engine/StateMachineBehaviour.h"

namespace zg {

namespace detail {

using OwnedList = std::vector<std::unique_ptr<StateMachineBehaviour>>;

void AppendOwned(void* field, std::unique_ptr<StateMachineBehaviour> b) {
    static_cast<OwnedList*>(field)->push_back(std::move(b));
}

// The list keeps ownership; i is not checked and must be below its size.
StateMachineBehaviour* OwnedAt(void* field, size_t i) {
    return (*static_cast<OwnedList*>(field))[i].get();
}

void CopyOwned(void* dst, const void* src) {
    OwnedList& d = *static_cast<OwnedList*>(dst);
    const OwnedList& s = *static_cast<const OwnedList*>(src);
    // dst is emptied before src is read, so the two must be different lists.
    d.clear();
    d.reserve(s.size());
    for (const std::unique_ptr<StateMachineBehaviour>& b : s) {
        const StateMachineBehaviour* item = b.get();
        // typeid of the dereferenced item gives its most derived type; a null item counts as
        // unregistered.
        const TypeEntry* entry = item ? ComponentRegistry::Instance().Find(typeid(*item)) : nullptr;
        // Only registered types can be cloned; the loader puts no other kind in a list.
        ZG_CHECK(entry && entry->makeBehaviour,
                 "a list of typed objects holds an unregistered type: register it "
                 "with ComponentRegistry::Add");
        if (!entry || !entry->makeBehaviour) continue;
        std::unique_ptr<StateMachineBehaviour> copy = entry->makeBehaviour();
        // Only registered fields are carried over; other members keep what makeBehaviour gave
        // them.
        for (const FieldInfo& f : entry->fields)
            f.type->copy(f.address(copy.get()), f.address(b.get()));
        d.push_back(std::move(copy));
    }
}

GameObject* ObjectOf(const void* field) {
    return static_cast<const Ref<GameObject>*>(field)->Get();
}
void SetObject(void* field, GameObject* obj) {
    *static_cast<Ref<GameObject>*>(field) = obj;
}
GameObject* ObjectOfComponent(const Component* c) {
    return c ? &c->gameObject() : nullptr;
}

std::string CleanTypeName(std::string_view raw) {
    std::string s(raw);
    // Searching goes on from the place of the cut, so repeats go too: "zg::List<zg::Door>" becomes
    // "List<Door>".
    for (const char* prefix : {"zg::", "{anonymous}::", "(anonymous namespace)::"})
        for (size_t at = s.find(prefix); at != std::string::npos; at = s.find(prefix, at))
            s.erase(at, std::char_traits<char>::length(prefix));
    return s;
}

std::string Article(const std::string& word) {
    bool vowel = !word.empty() && std::string_view("aeiou").find(word[0]) != std::string_view::npos;
    return (vowel ? "an " : "a ") + word;
}

} // namespace detail

namespace {
template <class T> const T* FindNamed(const std::vector<T>& list, const std::string& name) {
    for (const T& item : list)
        if (item.name == name) return &item;
    return nullptr;
}
} // namespace

const FieldInfo* TypeEntry::FindField(const std::string& field) const {
    return FindNamed(fields, field);
}
const MethodInfo* TypeEntry::FindMethod(const std::string& method) const {
    return FindNamed(methods, method);
}
const FieldInfo* TypeEntry::FindStatic(const std::string& field) const {
    return FindNamed(statics, field);
}
const MethodInfo* TypeEntry::FindStaticMethod(const std::string& method) const {
    return FindNamed(staticMethods, method);
}

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry r;
    return r;
}

TypeEntry& ComponentRegistry::Entry(const std::string& name, const std::type_info& type) {
    // _byName owns the entries on the heap, so their addresses hold as the map grows and _byType
    // can point at them; registering a name again resets its entry in place, which ends earlier
    // pointers to its fields and methods.
    std::unique_ptr<TypeEntry>& slot = _byName[name];
    if (!slot) slot = std::make_unique<TypeEntry>();
    // Registering again (a second engine in one process) starts the type afresh.
    *slot = TypeEntry{};
    slot->name = name;
    slot->type = &type;
    _byType[&type] = slot.get();
    return *slot;
}

const TypeEntry* ComponentRegistry::Find(const std::string& name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second.get();
}

const TypeEntry* ComponentRegistry::Find(const std::type_info& type) const {
    auto it = _byType.find(&type);
    return it == _byType.end() ? nullptr : it->second;
}

} // namespace zg
