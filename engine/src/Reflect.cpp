/*
 * Keeps the process-wide registry of reflected types, which can be searched by registered name or
 * by C++ type. Entry hands out an empty TypeEntry for the caller to fill, and both Find calls
 * return null for an unknown type.
 */
#include "engine/Reflect.h"

#include "engine/StateMachineBehaviour.h"

namespace zg {

namespace detail {
// The cast is unchecked: field must be the address of exactly this vector type.
void AppendOwned(void* field, std::unique_ptr<StateMachineBehaviour> b) {
    static_cast<std::vector<std::unique_ptr<StateMachineBehaviour>>*>(field)->push_back(std::move(b));
}
} // namespace detail

const FieldInfo* TypeEntry::FindField(const std::string& field) const {
    for (const FieldInfo& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry r;
    return r;
}

TypeEntry& ComponentRegistry::Entry(const std::string& name, const std::type_info& type) {
    std::unique_ptr<TypeEntry>& slot = _byName[name];
    // A repeated name keeps its TypeEntry object, so pointers to it stay valid, but pointers to
    // its old fields do not.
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
