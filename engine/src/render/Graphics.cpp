/*
 * Passes blits and support queries on to the hooks of the current engine's backend. With no
 * engine, or with the needed hook unset, a blit does nothing and both queries answer false.
 */
#include "engine/Graphics.h"

#include "engine/Engine.h"
#include "engine/Shader.h"
#include "engine/internal/EngineCore.h"

namespace zg {

namespace {
// Null without a current engine, so callers test it first.
const detail::BackendHooks* Hooks() {
    Engine* engine = Engine::Current();
    return engine ? &engine->core().hooks() : nullptr;
}
} // namespace

void Graphics::Blit(const RenderTexture& source, RenderTexture& destination, const Material* material) {
    if (const detail::BackendHooks* h = Hooks(); h && h->blit) h->blit(source, destination, material);
}

bool SystemInfo::supportsImageEffects() {
    const detail::BackendHooks* h = Hooks();
    return h && h->supportsImageEffects;
}

bool Shader::isSupported() const {
    const detail::BackendHooks* h = Hooks();
    return h && h->shaderSupported && h->shaderSupported(*this);
}

} // namespace zg
