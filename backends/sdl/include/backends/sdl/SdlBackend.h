#pragma once
// SdlBackend runs the engine in an SDL2 window: OpenGL 3.3 core through
// libepoxy, mouse, wheel, touch and keys into the engine's input queue, sound
// through SDL2_mixer. It attaches its hooks (drawing the frame's draw list,
// image effects, the sound device) when it starts and detaches them when it
// goes. One at a time; create it before the first scene loads, so that image
// effects find their support at Awake.
//
// Without a display it cannot start: Create returns null with the reason. With
// SDL_VIDEODRIVER=offscreen (or offscreen fallback asked for) it renders with
// no display at all, which is how screenshots and tests run.

#include "engine/Math.h"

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
}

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
};

struct FrameTimes {
    int frames = 0;
    double mean = 0, median = 0, p95 = 0, min = 0, max = 0; // milliseconds
};

class SdlBackend {
public:
    static constexpr float FrameSeconds = 1.f / 60.f;

    static std::unique_ptr<SdlBackend> Create(Engine& engine, const SdlOptions& options, std::string& error);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Interactive: real time until the window closes, Escape, or maxSeconds of
    // wall time when it is above 0.
    void Run(double maxSeconds = 0);
    // One frame of Run, for a program that runs the loop itself: the window's
    // events, a tick of the real time since the last frame (1/60 s for the
    // first), the picture, and a pause that keeps to 60 frames a second. False,
    // with no tick, once the window is to close.
    bool Frame();
    // The real seconds the last frame of Frame was given.
    float lastDelta() const { return _lastDelta; }
    // Simulated frames of 1/60 s, as the headless backend counts them; only the
    // last one is drawn when drawAll is false.
    void Step(int frames, bool drawAll = false);
    // Frames of 1/60 s, each drawn and finished; wall time per frame.
    FrameTimes Bench(int frames);

    // The last drawn picture, rows from the top, RGBA.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    bool SaveScreenshot(const std::string& path, std::string& error);

    int64_t frames() const { return _frames; }
    bool quitRequested() const { return _quit; }
    // "offscreen", "x11", "wayland", ...
    const std::string& videoDriver() const { return _videoDriver; }
    std::string rendererName() const;
    int drawCalls() const;
    int instances() const;

private:
    SdlBackend(Engine& engine, const SdlOptions& options);
    bool Start(std::string& error);
    void PollEvents();
    void Draw(const detail::DrawList& list);
    // The input pointer of an SDL finger: 1 for the first finger down, and so on.
    int32_t FingerPointer(int64_t fingerId, bool down);
    void Tick(float realDelta, bool draw);

    Engine& _engine;
    SdlOptions _options;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::unique_ptr<gl::GlRenderer> _renderer;
    std::unique_ptr<SdlAudio> _audio;
    std::string _videoDriver;
    int64_t _frames = 0;
    bool _quit = false;
    bool _drawThisFrame = true;
    bool _framing = false; // Frame has ticked: the next delta is the time since _lastTick
    std::chrono::steady_clock::time_point _lastTick;
    float _delta = FrameSeconds, _lastDelta = FrameSeconds;
    bool _attached = false;
    static constexpr int64_t NoFinger = INT64_MIN;
    std::vector<int64_t> _fingers; // SDL finger ids by pointer - 1
};

} // namespace zg
