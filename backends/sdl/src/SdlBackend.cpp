#include "backends/sdl/SdlBackend.h"

#include "GlRenderer.h"
#include "Pillarbox.h"
#include "PngEncoder.h"
#include "SdlAudio.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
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
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    bool full = false;
    PlaceFromFile(x, y, full);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (_options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN) |
                   (full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    _window = SDL_CreateWindow("zguard", x, y, _options.width, _options.height, flags);
    if (!_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    // Opened fullscreen, the remembered place is the one to go back to.
    _place = _startPlace;
    NoteWindowedPlace();
    if (!_options.placeFolder.empty() && _startPlace.width == 0) {
        _startPlace = _place;
        _startPlace.fullscreen = fullscreen();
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
    SetRenderScale(_options.renderScale);
    if (_options.sound) _audio = std::make_unique<SdlAudio>();
    const gl::Pillarbox box = Box();
    SetScreenSize({static_cast<float>(box.width), static_cast<float>(box.height)});
    detail::BackendHooks hooks =
        _renderer->Hooks([this] { return drawing(); }, [this](const detail::DrawList& list) { Draw(list); });
    hooks.audio = _audio && _audio->open() ? _audio.get() : nullptr;
    engine().core().AttachBackend(std::move(hooks));
    _attached = true;
    return true;
}

SdlBackend::~SdlBackend() {
    if (_window) RememberPlace();
    if (_attached) engine().core().DetachBackend();
    _audio.reset();
    _renderer.reset();
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBackend::PlaceFromFile(int& x, int& y, bool& full) {
    if (_options.placeFolder.empty()) return;
    WindowPlace place;
    std::string why;
    if (!WindowPlace::Read(_options.placeFolder, place, why)) {
        if (!why.empty()) Debug::LogWarning("{0}; the window opens at its default place", why);
        // Replaced at the end, so that the warning is not said at every start.
        _placeBad = !why.empty();
        return;
    }
    _startPlace = place;
    if (_options.rememberedSize) {
        _options.width = place.width;
        _options.height = place.height;
    }
    full = place.fullscreen;
    // A screen unplugged since: the window opens centred on one still there.
    const SDL_Point centre{place.x + _options.width / 2, place.y + _options.height / 2};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&centre, &bounds)) {
            x = place.x;
            y = place.y;
            return;
        }
    }
}

bool SdlBackend::fullscreen() const {
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlBackend::ToggleFullscreen() {
    const bool full = fullscreen();
    if (!full) NoteWindowedPlace();
    if (SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Debug::LogWarning("cannot switch fullscreen: {0}", SDL_GetError());
        return;
    }
    // Back in a window, the place it had, and not the screen's size, which
    // some drivers leave it at (and a fullscreen start never had another).
    if (full && _place.width > 0) {
        SDL_SetWindowSize(_window, _place.width, _place.height);
        SDL_SetWindowPosition(_window, _place.x, _place.y);
    }
}

void SdlBackend::NoteWindowedPlace() {
    const Uint32 flags = SDL_GetWindowFlags(_window);
    // Fullscreen, or shrunk to the task bar, the window's own place is the one it left.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) return;
    SDL_GetWindowPosition(_window, &_place.x, &_place.y);
    SDL_GetWindowSize(_window, &_place.width, &_place.height);
}

void SdlBackend::RememberPlace() {
    if (_options.placeFolder.empty()) return;
    NoteWindowedPlace();
    _place.fullscreen = fullscreen();
    if (_place == _startPlace && !_placeBad) return;
    std::string error;
    if (!_place.Write(_options.placeFolder, error))
        Debug::LogWarning("the window's place is not remembered: {0}", error);
}

std::string SdlBackend::rendererName() const {
    const GLubyte* r = glGetString(GL_RENDERER);
    const GLubyte* v = glGetString(GL_VERSION);
    return std::string(r ? reinterpret_cast<const char*>(r) : "?") + ", OpenGL " +
           (v ? reinterpret_cast<const char*>(v) : "?");
}

void SdlBackend::SetRenderScale(float scale) {
    _scale.Pin(scale);
    if (_renderer) _renderer->SetRenderScale(_scale.scale());
}

void SdlBackend::Worked(double seconds) {
    _renderer->Worked(_scale, seconds);
}

int SdlBackend::drawCalls() const {
    return _renderer->drawCalls();
}
int SdlBackend::instances() const {
    return _renderer->instances();
}

// Turns SDL's finger ids into small pointer numbers, the place in _fingers plus one. Fingers 70
// and 71 get 1 and 2; when 70 lifts, the next new finger gets 1 while 71 keeps 2. A finger that is
// neither known nor just going down gives -1.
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
    const gl::Pillarbox box = gl::Pillarbox::For(dw, dh, _options.pillarbox);
    input.SetScreenSize({static_cast<float>(box.width), static_cast<float>(box.height)});
    const auto windowAt = [&](int x, int y) {
        return Vector2{static_cast<float>(x) * sx, static_cast<float>(dh) - static_cast<float>(y) * sy};
    };
    const auto mouseAt = [&](int x, int y) { return box.ToGame(windowAt(x, y)); };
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
            case SDL_WINDOWEVENT_MOVED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                NoteWindowedPlace();
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode k = e.key.keysym.sym;
            const bool fullscreenKey = k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT));
            if (fullscreenKey) {
                if (e.type == SDL_KEYDOWN && !e.key.repeat) ToggleFullscreen();
                break;
            }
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
            // A press on a bar is nobody's; a press on the game dragged onto a bar is still the game's.
            if (e.type == SDL_MOUSEBUTTONDOWN)
                _mouseDropped = !box.Contains(windowAt(e.button.x, e.button.y));
            if (_mouseDropped) break;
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
            const Vector2 at{e.tfinger.x * static_cast<float>(dw),
                             (1.f - e.tfinger.y) * static_cast<float>(dh)};
            // A finger down on a bar gets no pointer, so its moves and lifting are dropped too.
            if (e.type == SDL_FINGERDOWN && !box.Contains(at)) break;
            const int32_t pointer = FingerPointer(id, e.type == SDL_FINGERDOWN);
            if (pointer < 0) break;
            const Vector2 p = box.ToGame(at);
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

gl::Pillarbox SdlBackend::Box() const {
    int w = _options.width, h = _options.height;
    if (_options.visible) SDL_GL_GetDrawableSize(_window, &w, &h);
    return gl::Pillarbox::For(w, h, _options.pillarbox);
}

void SdlBackend::Draw(const detail::DrawList& list) {
    _renderer->Render(list, Box(), !_options.visible);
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
