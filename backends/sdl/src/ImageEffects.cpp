/*
 * Runs full-screen shader passes between two pictures of the scene's size. Begin sizes both and
 * hands out the first for the scene; Run then calls each effect with a source and a destination,
 * numbered 1 and 2 for the pictures and 0 for the output. Blit turns those numbers back into
 * targets and draws with the program EffectFor finds or builds for the material's shader and
 * keywords. Begin must come before Run, which sizes nothing itself.
 */
#include "ImageEffects.h"

#include "BuiltinShaders.h"

#include "backends/common/ShaderDefaults.h"

#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MonoBehaviour.h"
#include "engine/Shader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zg::gl {
namespace {

bool ReadShaderFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

} // namespace

// A core profile draws nothing without a vertex array bound, even when the shader reads no
// attributes.
ImageEffects::ImageEffects() {
    glGenVertexArrays(1, &_emptyVao);
}

ImageEffects::~ImageEffects() {
    glDeleteVertexArrays(1, &_emptyVao);
    for (RenderTarget& t : _pingPong)
        t.Release();
}

const RenderTarget& ImageEffects::Begin(int width, int height) {
    _pingPong[0].Ensure(width, height);
    _pingPong[1].Ensure(width, height);
    return _pingPong[0];
}

void ImageEffects::Run(const std::vector<MonoBehaviour*>& effects, int width, int height) {
    RenderTexture source{width, height, 1};
    for (size_t i = 0; i < effects.size(); ++i) {
        // Three effects go 1 to 2, 2 to 1 and 1 to 0; a single one goes straight from 1 to 0.
        RenderTexture destination{width, height,
                                  i + 1 == effects.size() ? 0 : (source.nativeId == 1 ? 2 : 1)};
        effects[i]->OnRenderImage(source, destination);
        source = destination;
    }
}

const RenderTarget& ImageEffects::Resolve(const RenderTexture& rt, const RenderTarget& output) const {
    if (rt.nativeId == 1) return _pingPong[0];
    if (rt.nativeId == 2) return _pingPong[1];
    return output;
}

const ImageEffects::EffectProgram* ImageEffects::EffectFor(const Shader& shader,
                                                           const std::set<std::string>& keywords) {
    std::string defines;
    // The set is sorted, so the same keywords give the same text and find the same program,
    // whatever order they were enabled in.
    for (const std::string& k : keywords)
        defines += "#define " + k + "\n";
    std::pair<const Shader*, std::string> key{&shader, defines};
    auto it = _effects.find(key);
    if (it != _effects.end()) return it->second.get();
    // The empty slot goes in before anything can fail, so a later call finds null and neither
    // reads the file nor logs again.
    std::unique_ptr<EffectProgram>& slot = _effects[key];
    std::string fragment, vertex = BuiltinShaders::FullScreenVertex;
    if (!ReadShaderFile(shader.path(), fragment)) {
        Debug::LogError("cannot read shader {0}", shader.path());
        return nullptr;
    }
    std::map<std::string, float> defaults = ShaderDefaults::Read(fragment, shader.path());
    const std::filesystem::path vertexPath = std::filesystem::path(shader.path()).replace_extension(".vert");
    // merge keeps what is already there, so the fragment file's default wins where both name a
    // property.
    if (std::filesystem::exists(vertexPath) && ReadShaderFile(vertexPath.string(), vertex))
        defaults.merge(ShaderDefaults::Read(vertex, vertexPath.string()));
    auto e = std::make_unique<EffectProgram>();
    std::string log;
    if (!e->program.Link(vertex, fragment, log, defines)) {
        Debug::LogError("shader {0} does not compile: {1}", shader.path(), log);
        return nullptr;
    }
    const GLuint program = e->program.id();
    e->mainTex = e->program.Uniform("_MainTex");
    e->texelSize = e->program.Uniform("_MainTex_TexelSize");
    e->color = e->program.Uniform("_Color");
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[128] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        // Samplers and vectors are passed over; Blit sets the three uniforms looked up by name
        // above.
        if (type != GL_FLOAT) continue;
        // What the shader file gives a property the material never sets.
        const float initial = defaults.count(name) ? defaults.at(name) : 0.f;
        e->floats[name] = EffectUniform{e->program.Uniform(name), initial};
    }
    slot = std::move(e);
    return slot.get();
}

// Compiles with no keywords, and the result stays cached for a blit that enables none.
bool ImageEffects::ShaderSupported(const Shader& shader) {
    return EffectFor(shader, {}) != nullptr;
}

void ImageEffects::Blit(const RenderTexture& source, RenderTexture& destination, const Material* material,
                        const RenderTarget& output) {
    const RenderTarget& src = Resolve(source, output);
    const RenderTarget& dst = Resolve(destination, output);
    // GL leaves reading a picture while writing it undefined; equal numbers resolve to one object,
    // so comparing addresses is enough.
    if (&src == &dst) return;
    const EffectProgram* e =
        material && material->shader() ? EffectFor(*material->shader(), material->keywords()) : nullptr;
    // A target without a colour texture, as the window is, cannot be sampled, so it is copied even
    // when the shader compiles.
    if (!e || !src.color) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, src.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst.framebuffer);
        glBlitFramebuffer(0, 0, src.width, src.height, 0, 0, dst.width, dst.height, GL_COLOR_BUFFER_BIT,
                          src.width == dst.width && src.height == dst.height ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, dst.framebuffer);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, dst.framebuffer);
    glViewport(0, 0, dst.width, dst.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(e->program.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src.color);
    if (e->mainTex >= 0) glUniform1i(e->mainTex, 0);
    if (e->texelSize >= 0)
        glUniform4f(e->texelSize, 1.f / static_cast<float>(src.width), 1.f / static_cast<float>(src.height),
                    static_cast<float>(src.width), static_cast<float>(src.height));
    if (e->color >= 0)
        glUniform4f(e->color, material->color.r, material->color.g, material->color.b, material->color.a);
    for (const auto& [name, u] : e->floats)
        glUniform1f(u.location, material->HasFloat(name) ? material->GetFloat(name) : u.initial);
    // With no attributes to read, the vertex shader, one from a .vert file included, has to place
    // the three corners by itself.
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Only the depth test comes back on; culling and blending stay off for the next draw.
    glEnable(GL_DEPTH_TEST);
}

} // namespace zg::gl
