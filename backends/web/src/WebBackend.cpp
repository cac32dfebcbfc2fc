#include "backends/web/WebBackend.h"

#include "GlPlatform.h"
#include "GlRenderer.h"
#include "PngEncoder.h"
#include "SdlAudio.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/internal/EngineCore.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zg {
namespace {

// What the page's event handlers saw since the last frame: they run between
// frames, on the one thread, and the frame takes them in order.
struct PageInput {
    std::vector<detail::InputEvent> events;
    bool fingerDown = false;
    long finger = 0;    // the identifier of the finger that is the pointer
    unsigned shown = 0; // times the page was shown again after being hidden
    bool hidden = false;
    double cssWidth = 1, cssHeight = 1;
};
PageInput gPage;

// Page coordinates (CSS pixels from the canvas's top left) in the drawing
// buffer's pixels from its bottom left, as the engine's input has them.
Vector2 ToScreen(double x, double y, int width, int height) {
    const double sx = width / std::max(gPage.cssWidth, 1.0), sy = height / std::max(gPage.cssHeight, 1.0);
    return {static_cast<float>(x * sx), static_cast<float>(height - y * sy)};
}

struct Canvas {
    int width = 0, height = 0;
};
Canvas gCanvas;

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const Vector2 p = ToScreen(e->targetX, e->targetY, gCanvas.width, gCanvas.height);
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        gPage.events.push_back(detail::InputEvent::Down(p));
        break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        gPage.events.push_back(detail::InputEvent::Up(p));
        break;
    default:
        gPage.events.push_back(detail::InputEvent::Move(p));
        break;
    }
    // Not taken from the page: the press also ends text selection and gives focus.
    return EM_FALSE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
    // Lines, not pixels: one notch of a wheel is one step, as SDL gives it on the desktop.
    const double unit = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
    gPage.events.push_back(detail::InputEvent::Wheel(
        {static_cast<float>(e->deltaX / unit), static_cast<float>(-e->deltaY / unit)}));
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const Vector2 p = ToScreen(t.targetX, t.targetY, gCanvas.width, gCanvas.height);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (gPage.fingerDown) continue; // further fingers are ignored
            gPage.fingerDown = true;
            gPage.finger = t.identifier;
            gPage.events.push_back(detail::InputEvent::Down(p, 1));
        } else if (gPage.fingerDown && t.identifier == gPage.finger) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                gPage.events.push_back(detail::InputEvent::Move(p, 1));
            } else {
                gPage.events.push_back(detail::InputEvent::Up(p, 1));
                gPage.fingerDown = false;
            }
        }
    }
    // Taken: no scrolling, zooming, long-press menu, or mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    const std::string code = e->code;
    const KeyCode key = code == "Escape"                           ? KeyCode::Escape
                        : code == "BrowserBack"                    ? KeyCode::Back
                        : code == "Enter" || code == "NumpadEnter" ? KeyCode::Return
                        : code == "Space"                          ? KeyCode::Space
                                                                   : KeyCode::None;
    if (key == KeyCode::None || e->repeat) return EM_FALSE;
    gPage.events.push_back(detail::InputEvent::Key(key, type == EMSCRIPTEN_EVENT_KEYDOWN));
    // Space would scroll a page that had anywhere to scroll to.
    return key == KeyCode::Space ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (!e->hidden && gPage.hidden) ++gPage.shown;
    gPage.hidden = e->hidden;
    return EM_FALSE;
}

// The browser's audio context starts suspended until a gesture; SDL's opens
// at start, so the first press on the page resumes it.
// clang-format off
EM_JS(void, zg_web_resume_sound_on_gesture, (), {
    const resume = () => {
        const ctx = (typeof SDL2 !== "undefined" && SDL2.audioContext) || (Module.SDL2 && Module.SDL2.audioContext);
        if (ctx && ctx.state === "suspended") ctx.resume();
    };
    for (const kind of ["pointerdown", "touchend", "keydown"])
        window.addEventListener(kind, resume, {capture: true, passive: true});
});

EM_JS(bool, zg_web_open_url, (const char* url), {
    // noopener: the new tab gets no handle on this one.
    return window.open(UTF8ToString(url), "_blank", "noopener") !== null || true;
});

// The next animation frame; while the page is hidden, the first one after it
// shows again (a browser slows or stops a hidden page's animation frames,
// but a page that only looks hidden must not move on either).
EM_ASYNC_JS(void, zg_web_next_animation_frame, (), {
    await new Promise(resolve => {
        const frame = () => requestAnimationFrame(resolve);
        if (!document.hidden) return frame();
        const shown = () => {
            if (document.hidden) return;
            document.removeEventListener("visibilitychange", shown);
            frame();
        };
        document.addEventListener("visibilitychange", shown);
    });
});

// Frames drawn so far, for the page (its loading screen goes at the first) and its tests.
EM_JS(void, zg_web_presented, (double frames), {
    Module.zguardFrames = frames;
    if (frames === 1 && Module.onFirstFrame) Module.onFirstFrame();
});
// clang-format on

} // namespace

WebBackend::WebBackend(Engine& engine, WebOptions options) : Backend(engine), _options(std::move(options)) {}

WebBackend::~WebBackend() {
    if (_attached) engine().core().DetachBackend();
    _audio.reset();
    _renderer.reset();
    if (_context > 0) emscripten_webgl_destroy_context(_context);
    const char* c = _options.canvas.c_str();
    emscripten_set_mousedown_callback(c, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_wheel_callback(c, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchstart_callback(c, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(c, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(c, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(c, nullptr, EM_FALSE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    if (_options.sound) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool WebBackend::Start(std::string& error) {
    if (_attached) return true;
    const char* c = _options.canvas.c_str();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    // A screenshot reads the picture after the browser has shown it.
    attrs.preserveDrawingBuffer = EM_TRUE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    _context = emscripten_webgl_create_context(c, &attrs);
    if (_context <= 0) {
        error = "this browser cannot draw with WebGL2";
        return false;
    }
    emscripten_webgl_make_context_current(_context);
    FitCanvas();
    _renderer = std::make_unique<gl::GlRenderer>();
    if (!_renderer->ok()) {
        error = _renderer->error();
        _renderer.reset();
        return false;
    }
    SetRenderScale(_options.renderScale);
    if (_options.sound) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            _audio = std::make_unique<SdlAudio>();
            zg_web_resume_sound_on_gesture();
        }
    }

    emscripten_set_mousedown_callback(c, nullptr, EM_FALSE, OnMouse);
    // Released or moved anywhere: a drag that leaves the canvas still ends.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnMouse);
    emscripten_set_wheel_callback(c, nullptr, EM_FALSE, OnWheel);
    emscripten_set_touchstart_callback(c, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(c, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(c, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(c, nullptr, EM_FALSE, OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);

    detail::BackendHooks hooks =
        _renderer->Hooks([this] { return drawing(); }, [this](const detail::DrawList& list) { Draw(list); });
    hooks.audio = _audio && _audio->open() ? _audio.get() : nullptr;
    hooks.openURL = [](const std::string& url) { return zg_web_open_url(url.c_str()); };
    engine().core().AttachBackend(std::move(hooks));
    _attached = true;
    return true;
}

void WebBackend::FitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(_options.canvas.c_str(), &cssW, &cssH);
    if (cssW < 1 || cssH < 1) cssW = 540, cssH = 960; // not laid out (yet): the desktop window's size
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, MaxPixelRatio);
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    if (w != _width || h != _height) {
        emscripten_set_canvas_element_size(_options.canvas.c_str(), w, h);
        _width = w;
        _height = h;
    }
    _cssWidth = cssW;
    _cssHeight = cssH;
    gPage.cssWidth = cssW;
    gPage.cssHeight = cssH;
    gCanvas = Canvas{w, h};
    SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
}

bool WebBackend::shown() const {
    return !gPage.hidden;
}

void WebBackend::ReadInput() {
    FitCanvas();
    if (_audio && _audioPaused != gPage.hidden) {
        _audioPaused = gPage.hidden;
        _audio->Pause(_audioPaused);
    }
    detail::InputQueue& input = engine().core().input();
    input.SetScreenSize({static_cast<float>(_width), static_cast<float>(_height)});
    for (const detail::InputEvent& e : gPage.events)
        input.Push(e);
    gPage.events.clear();
}

float WebBackend::NextFrameSeconds() {
    if (_options.steadyFrames) return FrameSeconds;
    const double now = emscripten_get_now();
    // Time the tab spent hidden is no game time: the frame after it is an ordinary one.
    if (gPage.shown != _shownCount) {
        _shownCount = gPage.shown;
        _framing = false;
    }
    const float seconds = _framing ? static_cast<float>((now - _begun) / 1000.0) : FrameSeconds;
    _begun = now;
    _framing = true;
    return seconds;
}

void WebBackend::Pace() {
    zg_web_next_animation_frame();
}

void WebBackend::Present() {
    zg_web_presented(static_cast<double>(++_presented));
}

void WebBackend::OutputAudio() {
    if (_audio) _audio->Update();
}

void WebBackend::Finish() {
    // A browser may take finish() for a mere flush (Chromium does); a pixel
    // read back waits for the drawing for real, which timing a frame needs.
    uint8_t pixel[4];
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

void WebBackend::SetRenderScale(float scale) {
    _scale.Pin(scale);
    if (_renderer) _renderer->SetRenderScale(_scale.scale());
}

void WebBackend::Worked(double seconds) {
    _renderer->Worked(_scale, seconds);
}

void WebBackend::Draw(const detail::DrawList& list) {
    _renderer->Render(list, _width, _height, false);
}

std::string WebBackend::rendererName() const {
    const GLubyte* r = glGetString(GL_RENDERER);
    const GLubyte* v = glGetString(GL_VERSION);
    return std::string(r ? reinterpret_cast<const char*>(r) : "?") + ", " +
           (v ? reinterpret_cast<const char*>(v) : "?");
}

int WebBackend::drawCalls() const {
    return _renderer->drawCalls();
}
int WebBackend::instances() const {
    return _renderer->instances();
}

bool WebBackend::Picture(std::vector<uint8_t>& png, std::string& error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!_renderer->ReadPixels(rgba, w, h)) {
        error = "cannot read the picture back from WebGL";
        return false;
    }
    return gl::PngEncoder::Encode(rgba, w, h, png, error);
}

} // namespace zg
