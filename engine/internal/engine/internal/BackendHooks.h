#pragma once
// BackendHooks is everything a backend serves the engine, in one place: the
// drawing of each frame's draw list, the image-effect services, the sound
// device and the opening of web addresses. A backend attaches one set when it
// starts (Engine::core().AttachBackend) and detaches it when it goes; nothing
// else is set by a backend, so a detached engine is exactly a headless one:
// it draws nothing, runs no shader and reports no image-effect support.

#include <functional>
#include <string>

namespace zg {

class AudioDevice;
class Material;
class RenderTexture;
class Shader;

namespace detail {

struct DrawList;

struct BackendHooks {
    // Frame step 8. The engine builds the draw list only while this is set.
    std::function<void(const DrawList&)> draw;
    // Draws all of source into destination, through material's shader when
    // there is one (Graphics::Blit).
    std::function<void(const RenderTexture&, RenderTexture&, const Material*)> blit;
    // Whether the backend can run this shader (Shader::isSupported).
    std::function<bool(const Shader&)> shaderSupported;
    // SystemInfo::supportsImageEffects.
    bool supportsImageEffects = false;
    // Where AudioSource plays; null: sources keep their state and nothing sounds.
    AudioDevice* audio = nullptr;
    // Where Application::OpenURL sends a checked http(s) address; null: the
    // desktop's browser (xdg-open). Tests put a recorder here.
    std::function<bool(const std::string&)> openURL;
};

} // namespace detail
} // namespace zg
