#pragma once
// JsonValues converts between JSON and values of the registered field types,
// every kind in one place, so that the loader, access by name and calls read
// alike and refuse alike ("expected a number, got a string"). Reading fills a
// freshly constructed value and never throws; on failure the value may be half
// filled, so callers read into a value of their own and keep it only on success.
// References go to a ReferenceResolver: the loader records where they point,
// live access resolves them at once. Writing gives what reading takes back.

#include "engine/Reflect.h"
#include "engine/internal/Reflection.h"

#include <string>
#include <vector>

namespace zg::detail {

// One step from a value to a part of it: an array element, a struct field, or
// a field of a typed object in a list.
struct ValueStep {
    const TypeDesc* container;
    size_t index;
    const FieldInfo* field;

    void* Follow(void* at) const {
        switch (container->kind) {
        case FieldKind::Array:
            return container->at(at, index);
        case FieldKind::Owned:
            return field->address(container->objectAt(at, index));
        default:
            return field->address(at);
        }
    }
};

class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    // t is an Object or ComponentRef type; at is the Ref to fill, reached from
    // the root of the value being read by steps.
    virtual bool Resolve(const TypeDesc& t, const std::string& path, void* at,
                         const std::vector<ValueStep>& steps, std::string& error) = 0;
};

class JsonValues {
public:
    // at holds a freshly constructed value of t; assets is null when no engine runs.
    // flags are the field's: AllowNaN takes "NaN" for a float.
    static bool Read(const TypeDesc& t, const Json& v, void* at, Assets* assets, ReferenceResolver& refs,
                     std::string& error, FieldFlags flags = FieldFlags::None);
    // A NaN float is written "NaN", which only an AllowNaN field reads back.
    static void Write(const TypeDesc& t, const void* at, Json& out);

    // How a value is named in messages: "a string", "an array", "1.5".
    static std::string Describe(const Json& v);
    // Input quoted in a message: control bytes and broken UTF-8 escaped as
    // \xNN, cut after max bytes (whole characters) with "...".
    static std::string Echo(const std::string& text, size_t max = 64);
    // minN..maxN finite numbers that fit a float, into out.
    static bool ReadFloats(const Json& v, float* out, size_t minN, size_t maxN, const std::string& what,
                           std::string& error);
    // The object's path from its scene root: "Spawner/Born".
    static std::string PathOf(const GameObject& obj);
};

} // namespace zg::detail
