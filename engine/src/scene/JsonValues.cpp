/*
 * Converts between JSON and C++ values in memory, guided by a TypeDesc that says what kind of
 * value sits at an address. Read hands over to a Reader that recurses through arrays, structs and
 * owned objects, checks JSON values before storing them, and keeps the steps taken so that the
 * reference resolver is told the place. Errors begin at the innermost value and gain an index or
 * field name at each level on the way out. Values go straight into the target, so a failure leaves
 * earlier parts changed. Write walks the same kinds the other way and reports no errors.
 */
#include "scene/JsonValues.h"

#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/StateMachineBehaviour.h"
#include "engine/internal/ObjectPath.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace zg::detail {

// Names containers and strings by type only, so a message does not grow with their content; finite
// numbers are shown as themselves.
std::string JsonValues::Describe(const Json& v) {
    switch (v.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::number_float: {
        double d = v.get<double>();
        // The library dumps non-finite numbers as null, so they need words of their own.
        if (std::isnan(d)) return "NaN";
        // In a file, a literal too large for a double ("1e999").
        if (std::isinf(d)) return d > 0 ? "infinity" : "-infinity";
        return v.dump();
    }
    default:
        return v.dump();
    }
}

// max limits the output in bytes, with the dots coming on top, so the result is at most max + 3
// long. A newline costs four bytes, as \x0a.
std::string JsonValues::Echo(const std::string& text, size_t max) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The length of a well-formed UTF-8 character starting here; 0 when broken.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        // A wrong or missing continuation byte sets n to 0, which also ends this loop. Only the
        // first byte is then escaped, and the next round starts at the byte after it.
        for (size_t k = 1; k < n; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) n = 0;
        std::string piece =
            n == 0 || (n == 1 && (c < 0x20 || c == 0x7f)) ? fmt::format("\\x{:02x}", c) : text.substr(i, n);
        // Testing the whole piece first keeps a character or an escape from being cut in half.
        if (out.size() + piece.size() > max) return out + "...";
        out += piece;
        i += n == 0 ? 1 : n;
    }
    return out;
}

namespace {

bool Expect(bool ok, const std::string& what, const Json& v, std::string& err) {
    if (!ok) err = "expected " + what + ", got " + JsonValues::Describe(v);
    return ok;
}

// Converting a double beyond the float range, such as 1e39, is undefined behaviour, so callers
// test here before the cast.
bool FitsFloat(double d) {
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

bool ReadColor(const Json& v, Color& c, std::string& err) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // The digits are checked before std::stoi runs, so it cannot throw on them. "#ff8000"
        // gives 1, 128/255 and 0, with alpha 1 as there is no fourth pair.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            auto byte = [&](size_t i) {
                return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.f;
            };
            c = Color{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.f};
            return true;
        }
        err = "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + JsonValues::Echo(s) + "\"";
        return false;
    }
    // The fourth value stays 1 when the array has three, which makes the colour opaque. Components
    // are not limited to 0..1.
    float f[4] = {1, 1, 1, 1};
    if (!JsonValues::ReadFloats(v, f, 3, 4, "a colour [r, g, b] or [r, g, b, a]", err)) return false;
    c = Color{f[0], f[1], f[2], f[3]};
    return true;
}

bool ReadInt(const Json& v, int32_t& out) {
    // Unsigned values go first: read as int64_t, 18446744073709551615 would wrap to -1 and pass
    // the range test below.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    if (!v.is_number_integer()) return false;
    int64_t n = v.get<int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(n);
    return true;
}

void Reset(const TypeDesc& t, void* at) {
    t.destroy(at);
    t.construct(at);
}

// Made for one top-level value. _allowNaN and _steps describe the place being read, so each level
// that changes them puts them back before it returns.
class Reader {
public:
    Reader(Assets* assets, ReferenceResolver& refs, FieldFlags flags)
        : _assets(assets), _refs(refs), _allowNaN(flags == FieldFlags::AllowNaN) {}

    bool Read(const TypeDesc& t, const Json& v, void* at, std::string& err) {
        switch (t.kind) {
        case FieldKind::Bool:
            if (!Expect(v.is_boolean(), "true or false", v, err)) return false;
            *static_cast<bool*>(at) = v.get<bool>();
            return true;
        case FieldKind::Int:
            return Expect(ReadInt(v, *static_cast<int32_t*>(at)), "a 32-bit integer", v, err);
        case FieldKind::Float: {
            // JSON numbers cannot express NaN, so Write puts it as this string, and it is taken
            // back only where the flag is set.
            if (_allowNaN && v.is_string() && v.get_ref<const std::string&>() == "NaN") {
                *static_cast<float*>(at) = std::numeric_limits<float>::quiet_NaN();
                return true;
            }
            // Two tests give two messages: 1e999 arrives as infinity and fails here, while 1e39 is
            // a finite double and fails the range test below.
            if (!Expect(v.is_number() && std::isfinite(v.get<double>()),
                        _allowNaN ? "a number or \"NaN\"" : "a number", v, err))
                return false;
            double d = v.get<double>();
            if (!Expect(FitsFloat(d), "a number within a float's range", v, err)) return false;
            *static_cast<float*>(at) = static_cast<float>(d);
            return true;
        }
        case FieldKind::String:
            if (!Expect(v.is_string(), "a string", v, err)) return false;
            *static_cast<std::string*>(at) = v.get<std::string>();
            return true;
        case FieldKind::Vector2: {
            float f[2];
            if (!JsonValues::ReadFloats(v, f, 2, 2, "[x, y]", err)) return false;
            *static_cast<Vector2*>(at) = Vector2(f[0], f[1]);
            return true;
        }
        case FieldKind::Vector3: {
            float f[3];
            if (!JsonValues::ReadFloats(v, f, 3, 3, "[x, y, z]", err)) return false;
            *static_cast<Vector3*>(at) = Vector3(f[0], f[1], f[2]);
            return true;
        }
        case FieldKind::Color:
            return ReadColor(v, *static_cast<Color*>(at), err);
        case FieldKind::Enum:
            return ReadEnum(t, v, at, err);
        case FieldKind::Object:
        case FieldKind::ComponentRef:
            // How a reference is stored is left to the TypeDesc, so null is read by constructing
            // the value afresh in place.
            if (v.is_null()) {
                Reset(t, at);
                return true;
            }
            if (!Expect(v.is_string(), "an object path string", v, err)) return false;
            return _refs.Resolve(t, v.get<std::string>(), at, _steps, err);
        case FieldKind::Prefab: {
            if (v.is_null()) {
                *static_cast<const Prefab**>(at) = nullptr;
                return true;
            }
            if (!Expect(v.is_string(), "a prefab name", v, err)) return false;
            // Without assets a null prefab can still be read, but a name cannot.
            if (!_assets) {
                err = "no assets to load the prefab \"" + JsonValues::Echo(v.get<std::string>()) + "\" from";
                return false;
            }
            // A failed load still stores its null pointer, so the old prefab does not remain.
            // Assets below behave the same way.
            const Prefab* p = _assets->LoadPrefab(v.get<std::string>(), err);
            *static_cast<const Prefab**>(at) = p;
            return p != nullptr;
        }
        case FieldKind::Asset: {
            if (v.is_null()) {
                t.setAsset(at, nullptr);
                return true;
            }
            if (!Expect(v.is_string(), "an asset name", v, err)) return false;
            if (!_assets) {
                err = "no assets to load \"" + JsonValues::Echo(v.get<std::string>()) + "\" from";
                return false;
            }
            const Asset* a = _assets->Load(t.assetKind, v.get<std::string>(), err);
            t.setAsset(at, a);
            return a != nullptr;
        }
        case FieldKind::Array: {
            if (!Expect(v.is_array(), "an array", v, err)) return false;
            // Sized once before the loop, so the element addresses taken below stay valid while
            // each is read.
            t.resize(at, v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                // An array step carries an index and no field, a struct step a field and index 0,
                // and an owned object's step both.
                _steps.push_back(ValueStep{&t, i, nullptr});
                bool ok = Read(*t.element, v[i], t.at(at, i), err);
                _steps.pop_back();
                if (!ok) {
                    // Prefixes pile up outwards: a string as the y of the third vector in a field
                    // points gives "points: [2]: [1]: expected a number ...".
                    err = fmt::format("[{}]: {}", i, err);
                    return false;
                }
            }
            return true;
        }
        case FieldKind::Struct: {
            if (!Expect(v.is_object(), "an object", v, err)) return false;
            // Goes by the members of the JSON, so a field it leaves out keeps the value it had,
            // and a name without a field is an error.
            for (auto it = v.begin(); it != v.end(); ++it) {
                const FieldInfo* f = nullptr;
                for (const FieldInfo& fi : *t.fields)
                    if (fi.name == it.key()) f = &fi;
                if (!f) {
                    err = "no field \"" + JsonValues::Echo(it.key()) + "\"";
                    return false;
                }
                _steps.push_back(ValueStep{&t, 0, f});
                bool ok = ReadField(*f, it.value(), f->address(at), err);
                _steps.pop_back();
                if (!ok) {
                    err = it.key() + ": " + err;
                    return false;
                }
            }
            return true;
        }
        case FieldKind::Owned:
            return ReadOwned(t, v, at, err);
        }
        return false;
    }

private:
    // A member of a struct or a typed object, which brings its own flags.
    bool ReadField(const FieldInfo& f, const Json& v, void* at, std::string& err) {
        // Array elements go through Read directly, so the flag of a float array's field holds for
        // each element. A nested field replaces the flag for its own value only.
        bool outer = _allowNaN;
        _allowNaN = f.flags == FieldFlags::AllowNaN;
        bool ok = Read(*f.type, v, at, err);
        _allowNaN = outer;
        return ok;
    }

    bool ReadEnum(const TypeDesc& t, const Json& v, void* at, std::string& err) {
        if (v.is_string()) {
            const std::string& s = v.get_ref<const std::string&>();
            for (const auto& [name, value] : t.enumNames)
                if (name == s) {
                    t.setEnum(at, value);
                    return true;
                }
        }
        // Reached for a string that matches no name and for a non-string, so an enum's number is
        // refused too.
        std::string names;
        for (const auto& [name, value] : t.enumNames)
            names += fmt::format("{}{}", names.empty() ? "" : ", ", name);
        err = fmt::format("expected one of {}, got {}", names,
                          v.is_string()
                              ? fmt::format("\"{}\"", JsonValues::Echo(v.get_ref<const std::string&>()))
                              : JsonValues::Describe(v));
        return false;
    }

    bool ReadOwned(const TypeDesc& t, const Json& v, void* at, std::string& err) {
        if (!Expect(v.is_array(), "an array of typed objects", v, err)) return false;
        // Items are added to those already in the list. Each joins only after its fields are read,
        // so a bad item is dropped while the ones before it stay.
        for (size_t i = 0; i < v.size(); ++i) {
            const Json& item = v[i];
            std::string where = fmt::format("[{}]", i);
            // The order matters: [] on a const value requires an object in which the key exists.
            if (!item.is_object() || !item.contains("type") || !item["type"].is_string()) {
                err = where + ": expected an object with a \"type\"";
                return false;
            }
            std::string typeName = item["type"].get<std::string>();
            const TypeEntry* entry = ComponentRegistry::Instance().Find(typeName);
            if (!entry || !entry->makeBehaviour) {
                err = where + ": unknown type \"" + JsonValues::Echo(typeName) + "\"";
                return false;
            }
            std::unique_ptr<StateMachineBehaviour> obj = entry->makeBehaviour();
            // The place the object will take once appended. With two already in the list this is
            // 2, an index the list does not reach yet while the fields are read.
            size_t index = t.count(at);
            for (auto it = item.begin(); it != item.end(); ++it) {
                if (it.key() == "type") continue;
                const FieldInfo* f = entry->FindField(it.key());
                if (!f) {
                    err = where + ": " + typeName + " has no field \"" + JsonValues::Echo(it.key()) + "\"";
                    return false;
                }
                _steps.push_back(ValueStep{&t, index, f});
                bool ok = ReadField(*f, it.value(), f->address(obj.get()), err);
                _steps.pop_back();
                if (!ok) {
                    err = where + "." + it.key() + ": " + err;
                    return false;
                }
            }
            t.append(at, std::move(obj));
        }
        return true;
    }

    Assets* _assets;
    ReferenceResolver& _refs;
    bool _allowNaN;
    std::vector<ValueStep> _steps;
};

// Widening a float to a double is exact, so the number reads back as the same float: 0.1f goes out
// as 0.10000000149011612.
Json Floats(std::initializer_list<float> values) {
    Json a = Json::array();
    for (float f : values)
        a.push_back(static_cast<double>(f));
    return a;
}

} // namespace

// out needs room for maxN values; those past the array's length keep what the caller put there. A
// bad element leaves the earlier ones written, so the callers here read into a local array and
// assign the vector or colour only on success. The "NaN" string is not accepted, even under a
// field that allows NaN.
bool JsonValues::ReadFloats(const Json& v, float* out, size_t minN, size_t maxN, const std::string& what,
                            std::string& err) {
    if (!v.is_array() || v.size() < minN || v.size() > maxN) return Expect(false, what, v, err);
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number() || !FitsFloat(v[i].get<double>())) {
            err = fmt::format("[{}]: expected a number within a float's range, got {}", i, Describe(v[i]));
            return false;
        }
        out[i] = static_cast<float>(v[i].get<double>());
    }
    return true;
}

bool JsonValues::Read(const TypeDesc& t, const Json& v, void* at, Assets* assets, ReferenceResolver& refs,
                      std::string& error, FieldFlags flags) {
    Reader reader(assets, refs, flags);
    return reader.Read(t, v, at, error);
}

// Climbs to the root, adding each parent in front: Hand, then Arm/Hand, then Body/Arm/Hand.
// Siblings of one name give the same path; Write uses ObjectPath::Of for references instead.
std::string JsonValues::PathOf(const GameObject& obj) {
    std::string path = obj.name;
    for (const Transform* p = obj.transform().parent(); p; p = p->parent())
        path = p->gameObject().name + "/" + path;
    return path;
}

void JsonValues::Write(const TypeDesc& t, const void* at, Json& out) {
    switch (t.kind) {
    case FieldKind::Bool:
        out = *static_cast<const bool*>(at);
        return;
    case FieldKind::Int:
        out = *static_cast<const int32_t*>(at);
        return;
    case FieldKind::Float: {
        float f = *static_cast<const float*>(at);
        out = std::isnan(f) ? Json("NaN") : Json(static_cast<double>(f));
        return;
    }
    case FieldKind::String:
        out = *static_cast<const std::string*>(at);
        return;
    case FieldKind::Vector2: {
        const Vector2& v = *static_cast<const Vector2*>(at);
        out = Floats({v.x, v.y});
        return;
    }
    case FieldKind::Vector3: {
        const Vector3& v = *static_cast<const Vector3*>(at);
        out = Floats({v.x, v.y, v.z});
        return;
    }
    case FieldKind::Color: {
        const Color& c = *static_cast<const Color*>(at);
        // Colours go out as four numbers, also when they were read from a "#" string.
        out = Floats({c.r, c.g, c.b, c.a});
        return;
    }
    case FieldKind::Enum: {
        int value = t.getEnum(at);
        for (const auto& [name, v] : t.enumNames)
            if (v == value) {
                out = name;
                return;
            }
        // A value without a name is shown as it is; reading refuses it.
        out = value;
        return;
    }
    case FieldKind::Object:
    case FieldKind::ComponentRef: {
        const GameObject* obj = t.objectOf(at);
        // The path that names it alone, which a set takes back.
        out = obj ? Json(ObjectPath::Of(*obj)) : Json(nullptr);
        return;
    }
    case FieldKind::Prefab: {
        const Prefab* p = *static_cast<const Prefab* const*>(at);
        out = p ? Json(p->name()) : Json(nullptr);
        return;
    }
    case FieldKind::Asset: {
        const Asset* a = t.getAsset(at);
        out = a ? Json(a->name()) : Json(nullptr);
        return;
    }
    case FieldKind::Array: {
        out = Json::array();
        // The accessor takes a non-const pointer; nothing is written through it here.
        void* self = const_cast<void*>(at);
        for (size_t i = 0, n = t.count(at); i < n; ++i)
            Write(*t.element, t.at(self, i), out.emplace_back());
        return;
    }
    case FieldKind::Struct: {
        out = Json::object();
        for (const FieldInfo& f : *t.fields)
            Write(*f.type, f.address(const_cast<void*>(at)), out[f.name]);
        return;
    }
    case FieldKind::Owned: {
        out = Json::array();
        void* self = const_cast<void*>(at);
        for (size_t i = 0, n = t.count(at); i < n; ++i) {
            StateMachineBehaviour* b = t.objectAt(self, i);
            // typeid gives the object's real class, but would throw on a dereferenced null
            // pointer, hence the test of b first.
            const TypeEntry* entry = b ? ComponentRegistry::Instance().Find(typeid(*b)) : nullptr;
            Json& item = out.emplace_back(Json::object());
            // A null object or an unregistered class is written with a null type, which ReadOwned
            // refuses since it wants a string.
            item["type"] = entry ? Json(entry->name) : Json(nullptr);
            if (entry)
                for (const FieldInfo& f : entry->fields)
                    Write(*f.type, f.address(b), item[f.name]);
        }
        return;
    }
    }
}

} // namespace zg::detail
