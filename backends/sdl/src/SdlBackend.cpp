#include "backends/sdl/SdlBackend.h"

#include "GlRenderer.h"
#include "PngEncoder.h"
#include "SdlAudio.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/internal/EngineCore.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include <dlfcn.h>
#include <link.h>

namespace zg {
namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer finds what a library still holds only while the library is
// loaded: Mesa's driver, unloaded with the GL context, would have what it keeps
// for the life of the process reported as leaks at exit, from frames it can no
// longer name. In sanitizer builds every library loaded by now stays loaded.
void KeepLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void KeepLoadedLibraries() {}
#endif

} // namespace

SdlBackend::SdlBackend(Engine& engine, const SdlOptions& options) : Backend(engine), _options(options) {}

std::unique_ptr<SdlBackend> SdlBackend::Create(Engine& engine, const SdlOptions& options,
                                               std::string& error) {
    std::unique_ptr<SdlBackend> b = std::make_unique<SdlBackend>(engine, options);
    if (!b->Start(error)) return nullptr;
    return b;
}

bool SdlBackend::Start(std::string& error) {
    if (_attached) return true;
    // Touches arrive as finger events; the mouse events SDL derives from them would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
#if defined(__linux__) && !defined(__ANDROID__)
    // Asking SDL would only add the display libraries' own complaints to the answer.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        error = "DISPLAY and WAYLAND_DISPLAY are not set";
        if (!_options.offscreenFallback) return false;
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        if (!_options.offscreenFallback) return false;
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error += std::string("; offscreen: ") + SDL_GetError();
            return false;
        }
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    _videoDriver = driver ? driver : "";
    // SDL settles for its offscreen driver when nothing else answers; a window
    // nobody can see counts as no display unless it was asked for.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((_videoDriver == "offscreen" || _videoDriver == "dummy") && !_options.offscreenFallback &&
        !(asked && _videoDriver == asked)) {
        error = "SDL found no display to open a window on";
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (_options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    _window = SDL_CreateWindow("zguard", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _options.width,
                               _options.height, flags);
    if (!_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    KeepLoadedLibraries();
    _renderer = std::make_unique<gl::GlRenderer>();
    if (!_renderer->ok()) {
        error = _renderer->error();
        _renderer.reset();
        return false;
    }
    _renderer->SetBatching(_options.batchFarMeshes);
    if (_options.sound) _audio = std::make_unique<SdlAudio>();
    SetScreenSize({static_cast<float>(_options.width), static_cast<float>(_options.height)});
    detail::BackendHooks hooks;
    hooks.draw = [this](const detail::DrawList& list) {
        if (drawing())
            Draw(list);
        else
            _renderer->Skipped();
    };
    hooks.blit = [this](const RenderTexture& s, RenderTexture& d, const Material* m) {
        _renderer->Blit(s, d, m);
    };
    hooks.shaderSupported = [this](const Shader& shader) { return _renderer->ShaderSupported(shader); };
    hooks.supportsImageEffects = true;
    hooks.audio = _audio && _audio->open() ? _audio.get() : nullptr;
    engine().core().AttachBackend(std::move(hooks));
    _attached = true;
    return true;
}

SdlBackend::~SdlBackend() {
    if (_attached) engine().core().DetachBackend();
    _audio.reset();
    _renderer.reset();
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string SdlBackend::rendererName() const {
    const GLubyte* r = glGetString(GL_RENDERER);
    const GLubyte* v = glGetString(GL_VERSION);
    return std::string(r ? reinterpret_cast<const char*>(r) : "?") + ", OpenGL " +
           (v ? reinterpret_cast<const char*>(v) : "?");
}

int SdlBackend::drawCalls() const {
    return _renderer->drawCalls();
}
int SdlBackend::instances() const {
    return _renderer->instances();
}

int32_t SdlBackend::FingerPointer(int64_t fingerId, bool down) {
    auto it = std::find(_fingers.begin(), _fingers.end(), fingerId);
    if (it != _fingers.end()) return static_cast<int32_t>(it - _fingers.begin()) + 1;
    if (!down) return -1;
    // A free place first, so pointer numbers stay small.
    it = std::find(_fingers.begin(), _fingers.end(), NoFinger);
    if (it == _fingers.end()) it = _fingers.insert(_fingers.end(), fingerId);
    *it = fingerId;
    return static_cast<int32_t>(it - _fingers.begin()) + 1;
}

void SdlBackend::ReadInput() {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(_window, &w, &h);
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    // Input is in drawable pixels with the origin at the bottom left.
    const float sx = w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.f;
    const float sy = h > 0 ? static_cast<float>(dh) / static_cast<float>(h) : 1.f;
    detail::InputQueue& input = engine().core().input();
    input.SetScreenSize({static_cast<float>(dw), static_cast<float>(dh)});
    const auto mouseAt = [&](int x, int y) {
        return Vector2{static_cast<float>(x) * sx, static_cast<float>(dh) - static_cast<float>(y) * sy};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                RequestQuit();
                break;
            // Away: minimised, or left for another window once it had been in
            // front (a display without a window manager never gives focus, and
            // its game must still run).
            case SDL_WINDOWEVENT_MINIMIZED:
                _minimised = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                _minimised = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                _unfocused = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                _unfocused = false;
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode k = e.key.keysym.sym;
            const KeyCode key = k == SDLK_ESCAPE    ? KeyCode::Escape
                                : k == SDLK_AC_BACK ? KeyCode::Back
                                : k == SDLK_RETURN  ? KeyCode::Return
                                : k == SDLK_SPACE   ? KeyCode::Space
                                                    : KeyCode::None;
            if (key == KeyCode::None || e.key.repeat) break;
            // Escape and the back key are the game's to answer: leaving is the window's close button.
            input.Push(detail::InputEvent::Key(key, e.type == SDL_KEYDOWN));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            const Vector2 p = mouseAt(e.button.x, e.button.y);
            input.Push(e.type == SDL_MOUSEBUTTONDOWN ? detail::InputEvent::Down(p)
                                                     : detail::InputEvent::Up(p));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.Push(detail::InputEvent::Move(mouseAt(e.motion.x, e.motion.y)));
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            input.Push(detail::InputEvent::Wheel(
                {static_cast<float>(e.wheel.x),
                 static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y)}));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
            const int32_t pointer = FingerPointer(id, e.type == SDL_FINGERDOWN);
            if (pointer < 0) break;
            const Vector2 p{e.tfinger.x * static_cast<float>(dw),
                            (1.f - e.tfinger.y) * static_cast<float>(dh)};
            if (e.type == SDL_FINGERDOWN) {
                input.Push(detail::InputEvent::Down(p, pointer));
            } else if (e.type == SDL_FINGERMOTION) {
                input.Push(detail::InputEvent::Move(p, pointer));
            } else {
                input.Push(detail::InputEvent::Up(p, pointer));
                _fingers[static_cast<size_t>(pointer - 1)] = NoFinger;
            }
            break;
        }
        default:
            break;
        }
    }
    // What plays is held while the game is away, as its time is.
    if (_audio && _audioPaused != !shown()) {
        _audioPaused = !shown();
        _audio->Pause(_audioPaused);
    }
}

bool SdlBackend::shown() const {
    return !_options.pauseOnBlur || (!_minimised && !_unfocused);
}

void SdlBackend::Draw(const detail::DrawList& list) {
    int w = _options.width, h = _options.height;
    if (_options.visible) SDL_GL_GetDrawableSize(_window, &w, &h);
    _renderer->Render(list, w, h, !_options.visible);
}

float SdlBackend::NextFrameSeconds() {
    // Time between frames counts: a frame's length is the real time since the last one began.
    const Clock::time_point now = Clock::now();
    const float seconds = _framing ? std::chrono::duration<float>(now - _begun).count() : FrameSeconds;
    _begun = now;
    _framing = true;
    return seconds;
}

void SdlBackend::OutputAudio() {
    if (_audio) _audio->Update();
}

void SdlBackend::Present() {
    if (_options.visible) SDL_GL_SwapWindow(_window);
}

void SdlBackend::Pace() {
    const Clock::duration frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FrameSeconds));
    const Clock::duration spent = Clock::now() - _begun;
    if (spent < frame) SDL_Delay(static_cast<Uint32>(Millis(frame - spent)));
}

void SdlBackend::Finish() {
    // Software renderers work behind the call: a frame is done when its pixels are.
    glFinish();
}

bool SdlBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    return _renderer->ReadPixels(rgba, width, height);
}

bool SdlBackend::Picture(std::vector<uint8_t>& png, std::string& error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        error = "cannot read the picture back from OpenGL";
        return false;
    }
    return gl::PngEncoder::Encode(rgba, w, h, png, error);
}

} // namespace zg
