/*
 * Gives access to a material's properties and fills a material from JSON text. Read parses the
 * text, checks each key and collects the values in a temporary Material; only when the whole file
 * has passed are they moved into this one, so a failed read leaves it as it was. A shader named in
 * the file is loaded through the Assets passed in.
 */
#include "engine/Material.h"

#include "scene/JsonText.h"
#include "scene/JsonValues.h"

namespace zg {

// A name that was never set reads as 0 and is not added to the map.
float Material::GetFloat(const std::string& name) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? 0.f : it->second;
}

// The shader is not among the copied properties: this material keeps the one it has.
void Material::CopyPropertiesFromMaterial(const Material& other) {
    color = other.color;
    _floats = other._floats;
    _keywords = other._keywords;
}

namespace {

// A material names no objects; its values refer to nothing.
class NoReferences : public detail::ReferenceResolver {
public:
    bool Resolve(const TypeDesc&, const std::string&, void*, const std::vector<detail::ValueStep>&,
                 std::string& error) override {
        error = "a material refers to no objects";
        return false;
    }
};

} // namespace

bool Material::Read(const std::string& text, const std::string& file, Assets& assets, std::string& error) {
    using detail::JsonValues;
    detail::JsonText parser(true);
    Json j;
    if (!parser.ParseObject(text, file, j, error)) return false;
    std::string err;
    // Every message names the place in the file and the key it is about.
    auto fail = [&](const std::string& pointer, const std::string& key, const std::string& what) {
        std::string where = parser.Where(pointer);
        error = file + ": " + (where.empty() ? "" : where + ": ") + key + ": " + what;
        return false;
    };
    NoReferences none;
    Material m;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        // The pointer to this key; a bad entry inside floats adds its own step, so the message
        // points at the entry and not at the whole object.
        const std::string at = detail::JsonText::Step(k);
        const Json& v = it.value();
        if (k == "color") {
            if (!JsonValues::Read(TypeOf<Color>(), v, &m.color, &assets, none, err)) return fail(at, k, err);
        } else if (k == "shader") {
            if (!v.is_string()) return fail(at, k, "expected a shader name, got " + JsonValues::Describe(v));
            // The cast relies on Assets::Load building a Shader for this kind. On null, err
            // already holds the reason and fail adds the place.
            m._shader = static_cast<const Shader*>(assets.Load(AssetKind::Shader, v.get<std::string>(), err));
            if (!m._shader) return fail(at, k, err);
        } else if (k == "floats") {
            if (!v.is_object())
                return fail(at, k, "expected an object of names and numbers, got " + JsonValues::Describe(v));
            for (auto f = v.begin(); f != v.end(); ++f) {
                float value = 0;
                if (!JsonValues::Read(TypeOf<float>(), f.value(), &value, &assets, none, err))
                    return fail(at + detail::JsonText::Step(f.key()), k + "." + JsonValues::Echo(f.key()),
                                err);
                m._floats[f.key()] = value;
            }
        } else if (k == "keywords") {
            if (!v.is_array())
                return fail(at, k, "expected an array of keyword strings, got " + JsonValues::Describe(v));
            for (size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_string())
                    return fail(at, k,
                                "[" + std::to_string(i) + "]: expected a keyword string, got " +
                                    JsonValues::Describe(v[i]));
                m._keywords.insert(v[i].get<std::string>());
            }
        } else {
            // An unknown key fails the whole read, so a misspelt one cannot pass unnoticed.
            return fail(at, JsonValues::Echo(k), "unknown key");
        }
    }
    // Floats and keywords are replaced, not merged: entries the text lacks are gone afterwards.
    // The asset's name and path are left alone, since Assets::Load sets them after the read.
    color = m.color;
    _shader = m._shader;
    _floats = std::move(m._floats);
    _keywords = std::move(m._keywords);
    return true;
}

} // namespace zg
