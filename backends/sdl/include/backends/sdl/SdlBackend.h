#pragma once
// SdlBackend runs the engine in an SDL2 window: OpenGL 3.3 core through
// libepoxy, mouse, wheel, touch and keys into the engine's input queue, sound
// through SDL2_mixer. Its frames are real ones, each as long as the time since
// the last began, kept to 60 a second by Pace. It attaches its hooks (drawing
// the frame's draw list, image effects, the sound device) when it starts and
// detaches them when it goes. One at a time; start it before the first scene
// loads, so that image effects find their support at Awake. Closing the window
// requests quit; Escape and the back key only reach the game, as keys. F11
// and Alt+Enter switch between the window and the whole screen (the desktop's
// own mode, so nothing flickers); with a place folder the window's size,
// position and fullscreen are remembered there from one start to the next
// (WindowPlace), read at Start and written at the end when they changed.
//
// Without a display it cannot start: Start says why (Create returns null). With
// SDL_VIDEODRIVER=offscreen (or offscreen fallback asked for) it renders with
// no display at all, which is how screenshots and tests run.

#include "backends/Backend.h"
#include "backends/RenderScale.h"
#include "backends/sdl/WindowPlace.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace zg {

class Engine;
class SdlAudio;
namespace detail {
struct DrawList;
}
namespace gl {
class GlRenderer;
struct Pillarbox;
} // namespace gl

struct SdlOptions {
    int width = 540;
    int height = 960;
    // Hidden windows still render; screenshots and benchmarks use them.
    bool visible = true;
    bool sound = true;
    // Retry with SDL's offscreen video driver when no display answers.
    bool offscreenFallback = false;
    // The far crowd's small meshes drawn as one stream and left out where the
    // last frame hid them; off, each is an instance. The picture is the same.
    bool batchFarMeshes = true;
    // Off, the game runs on while the window is minimised or left for
    // another: tests and tools that drive it from beside it.
    bool pauseOnBlur = true;
    // In a window wider than 9:16, the game keeps its portrait shape in the
    // middle, between black bars, and input is mapped into it (a press on a
    // bar presses nothing); the engine's screen is that area. Off, the game
    // fills any window: pictures made at a size are of that size whole.
    bool pillarbox = false;
    // The 3D pass's render scale (Backend::SetRenderScale): 1 draws as it
    // is, 0 chooses it from the frames' work (RenderScale), which then waits
    // for each frame's pixels before it is shown, to time it.
    float renderScale = 1.f;
    // Where the window's place is remembered (the data dir); empty: nowhere.
    std::string placeFolder;
    // Whether a remembered size stands for width and height; false when they
    // were asked for.
    bool rememberedSize = true;
};

class SdlBackend final : public Backend {
public:
    // Made and started; null with the reason when it cannot start.
    static std::unique_ptr<SdlBackend> Create(Engine& engine, const SdlOptions& options, std::string& error);
    SdlBackend(Engine& engine, const SdlOptions& options);
    ~SdlBackend() override;

    bool Start(std::string& error) override;
    // Sleeps out the rest of a 60th of a second since the frame began: without
    // vertical sync nothing else paces the loop.
    void Pace() override;
    bool realTime() const override { return true; }
    // Not while minimised, or while another window has the focus it had
    // (always, with pauseOnBlur off).
    bool shown() const override;

    // The last drawn picture, rows from the top, RGBA.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    bool Picture(std::vector<uint8_t>& png, std::string& error) override;

    // "offscreen", "x11", "wayland", ...
    std::string videoDriver() const override { return _videoDriver; }
    std::string rendererName() const override;
    int drawCalls() const override;
    int instances() const override;

    void SetRenderScale(float scale) override;
    float renderScale() const override { return _scale.scale(); }

private:
    // The window's events; its size becomes the screen's.
    void ReadInput() override;
    // The real time since the last frame began (1/60 s for the first).
    float NextFrameSeconds() override;
    void OutputAudio() override;
    void Present() override;
    void Finish() override;
    bool timesFrames() const override { return _scale.chosen(); }
    void Worked(double seconds) override;
    void Draw(const detail::DrawList& list);
    void ToggleFullscreen();
    bool fullscreen() const;
    // The window's size and position as they are, outside fullscreen.
    void NoteWindowedPlace();
    // Where the window opens: from the remembered place, if any.
    void PlaceFromFile(int& x, int& y, bool& fullscreen);
    void RememberPlace();
    // The input pointer of an SDL finger: 1 for the first finger down, and so on.
    int32_t FingerPointer(int64_t fingerId, bool down);
    // Where the game sits in the drawable, by its size as it is.
    gl::Pillarbox Box() const;

    SdlOptions _options;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::unique_ptr<gl::GlRenderer> _renderer;
    std::unique_ptr<SdlAudio> _audio;
    RenderScale _scale;
    std::string _videoDriver;
    bool _framing = false; // a frame has begun: the next one's length is the time since _begun
    std::chrono::steady_clock::time_point _begun;
    bool _attached = false;
    bool _minimised = false, _unfocused = false, _audioPaused = false;
    // The window's place as it started and as it is (outside fullscreen).
    WindowPlace _startPlace, _place;
    bool _placeBad = false; // the remembered place's file could not be used
    static constexpr int64_t NoFinger = INT64_MIN;
    std::vector<int64_t> _fingers; // SDL finger ids by pointer - 1
    bool _mouseDropped = false;    // the left button went down on a bar: its release is not the game's
};

} // namespace zg
