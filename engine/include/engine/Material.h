#pragma once
// Material is how a surface is drawn: a colour, a shader, named float
// properties and enabled keywords. Materials under assets/materials are shared
// assets; a renderer or an image effect that changes one makes its own copy.

#include "engine/Assets.h"
#include "engine/Math.h"
#include "engine/Shader.h"

#include <map>
#include <set>
#include <string>

namespace zg {

class Material final : public Asset {
public:
    Material() = default;
    explicit Material(const Shader* shader) : _shader(shader) {}
    Material(const Material& other)
        : Asset(), color(other.color), _shader(other._shader), _floats(other._floats),
          _keywords(other._keywords) {}

    Color color;

    const Shader* shader() const { return _shader; }
    void SetShader(const Shader* s) { _shader = s; }
    void SetFloat(const std::string& name, float v) { _floats[name] = v; }
    float GetFloat(const std::string& name) const;
    bool HasFloat(const std::string& name) const { return _floats.count(name) != 0; }
    const std::map<std::string, float>& floats() const { return _floats; }
    void EnableKeyword(const std::string& k) { _keywords.insert(k); }
    void DisableKeyword(const std::string& k) { _keywords.erase(k); }
    bool IsKeywordEnabled(const std::string& k) const { return _keywords.count(k) != 0; }
    const std::set<std::string>& keywords() const { return _keywords; }
    // Colour, floats and keywords of other; the shader stays.
    void CopyPropertiesFromMaterial(const Material& other);
    // Not written anywhere when the run ends; kept for the design's own marking.
    bool dontSave = false;

    // Reads the text of a material file (file names it in messages); false with
    // "file: line L, column C: key: what" in error. The shader comes from assets.
    bool Read(const std::string& text, const std::string& file, Assets& assets, std::string& error);

private:
    const Shader* _shader = nullptr;
    std::map<std::string, float> _floats;
    std::set<std::string> _keywords;
};

} // namespace zg
