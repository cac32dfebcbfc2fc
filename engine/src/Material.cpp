/*
 * Holds a material's colour, floats and keywords, and fills them and the shader from a JSON
 * object, where an unknown key or a wrongly typed value ends the load with a message.
 */
#include "engine/Material.h"

#include "engine/Engine.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace zg {

// An unset name reads as 0, the same as a stored 0.
float Material::GetFloat(const std::string& name) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? 0.f : it->second;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    // The shader is not copied; this material keeps its own.
    color = other.color;
    _floats = other._floats;
    _keywords = other._keywords;
}

bool Material::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    // With exceptions off, a missing file or bad syntax gives a discarded value, caught by the
    // next test.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = path + ": not a JSON object";
        return false;
    }
    // Keys take effect as they are met, so a failure leaves the earlier ones applied.
    try {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k == "color") {
                const auto& c = it.value();
                // Fewer than three numbers makes at() throw; a missing fourth gives alpha 1.
                color = Color{c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(),
                              c.size() > 3 ? c.at(3).get<float>() : 1.f};
            } else if (k == "shader") {
                std::string err;
                _shader = static_cast<const Shader*>(
                    Engine::Get().assets().Load(AssetKind::Shader, it.value().get<std::string>(), err));
                if (!_shader) {
                    error = path + ": shader: " + err;
                    return false;
                }
            } else if (k == "floats") {
                for (auto f = it.value().begin(); f != it.value().end(); ++f)
                    _floats[f.key()] = f.value().get<float>();
            } else if (k == "keywords") {
                for (const auto& w : it.value())
                    _keywords.insert(w.get<std::string>());
            } else {
                error = path + ": unknown key \"" + k + "\"";
                return false;
            }
        }
    } catch (const nlohmann::json::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

} // namespace zg
