#pragma once
// ImageEffects runs the camera's image effects on its picture. The scene is
// drawn into the first of two offscreen pictures; each effect's
// OnRenderImage then blits from one to the other through its material's
// shader (assets/shaders/<name>.frag, a .vert beside it when it has one, else
// one triangle over the screen), the last one writing the output. A shader is
// compiled once per set of enabled keywords, each a #define; its float
// uniforms take the material's value, else the file's #pragma default
// (ShaderDefaults), else 0. A blit without a shader that compiles copies.
// It needs a current GL context for its whole life.

#include "GlProgram.h"
#include "RenderTarget.h"

#include "engine/Graphics.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zg {

class Material;
class MonoBehaviour;
class Shader;

namespace gl {

class ImageEffects {
public:
    ImageEffects();
    ~ImageEffects();
    ImageEffects(const ImageEffects&) = delete;
    ImageEffects& operator=(const ImageEffects&) = delete;

    // The picture to draw the scene into before Run, of width x height.
    const RenderTarget& Begin(int width, int height);
    // Every effect in order, the last one writing into output.
    void Run(const std::vector<MonoBehaviour*>& effects, int width, int height);

    // output is where a destination of the engine's own output goes.
    void Blit(const RenderTexture& source, RenderTexture& destination, const Material* material,
              const RenderTarget& output);
    bool ShaderSupported(const Shader& shader);

private:
    struct EffectUniform {
        GLint location;
        float initial;
    };
    struct EffectProgram {
        GlProgram program;
        GLint mainTex = -1, texelSize = -1, color = -1;
        std::map<std::string, EffectUniform> floats;
    };

    // Null when the shader cannot be read or does not compile (logged once).
    const EffectProgram* EffectFor(const Shader& shader, const std::set<std::string>& keywords);
    const RenderTarget& Resolve(const RenderTexture& rt, const RenderTarget& output) const;

    std::array<RenderTarget, 2> _pingPong;
    GLuint _emptyVao = 0;
    std::map<std::pair<const Shader*, std::string>, std::unique_ptr<EffectProgram>> _effects;
};

} // namespace gl
} // namespace zg
