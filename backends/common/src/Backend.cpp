/*
 * Drives the engine one tick at a time, either live through Run and Frame or by hand through Step,
 * which neither reads input nor presents. Both paths meet in Tick and hand the measured work of a
 * frame to Worked. Pointer calls only queue events in the engine's input, so a later Tick has to
 * run before they count.
 */
#include "backends/Backend.h"

#include "engine/Engine.h"
#include "engine/internal/EngineCore.h"
#include "engine/internal/SafeFile.h"
#include "engine/internal/UiWorld.h"

#include <chrono>

namespace zg {

using detail::InputEvent;

Backend::Backend(Engine& engine) : _engine(engine) {}

Backend::~Backend() = default;

bool Backend::SaveScreenshot(const std::string& path, std::string& error) {
    std::vector<uint8_t> png;
    if (!Picture(png, error)) return false;
    return detail::SafeFile::WriteToPath(
        path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error);
}

bool Backend::Frame() {
    if (_quit) return false;
    ReadInput();
    // ReadInput may itself set _quit, and then no further tick runs.
    if (_quit) return false;
    // Asked while away too, so that the frame after it is timed from the last look.
    const float seconds = NextFrameSeconds();
    // True keeps Run looping while nothing is shown; the engine does not tick meanwhile.
    if (!shown()) return true;
    _drawing = true;
    const std::chrono::steady_clock::time_point begun = std::chrono::steady_clock::now();
    Tick(seconds);
    // Finish falls inside the measured time, Present outside it.
    if (timesFrames()) {
        Finish();
        _lastFrameWork = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        Worked(_lastFrameWork);
    }
    Present();
    return true;
}

void Backend::Run(double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    while (Frame()) {
        Pace();
        // Tested after a frame, so even a tiny limit runs one; zero or less means no limit.
        if (maxSeconds > 0 && std::chrono::duration<double>(Clock::now() - start).count() >= maxSeconds)
            break;
    }
}

void Backend::Step(int frames, bool drawAll) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point begun = Clock::now();
    for (int i = 0; i < frames; ++i) {
        // With frames 3 and drawAll false, i = 0 and 1 tick undrawn and i = 2 draws.
        _drawing = drawAll || i + 1 == frames;
        // The frames left undrawn are not a frame's work: the last one's starts after them.
        if (i + 1 == frames) begun = Clock::now();
        Tick(FrameSeconds);
    }
    _drawing = true;
    Finish();
    if (frames <= 0) return;
    _lastFrameWork = std::chrono::duration<double>(Clock::now() - begun).count();
    Worked(_lastFrameWork);
}

void Backend::Tick(float seconds) {
    OutputAudio();
    _engine.Tick(seconds);
    ++_frames;
    _lastFrameSeconds = seconds;
}

void Backend::SetScreenSize(Vector2 pixels) {
    _engine.core().input().SetScreenSize(pixels);
}

void Backend::PointerDown(Vector2 position, bool touch) {
    // A press still held is released first, at its old position and pointer, so every Down gets
    // its Up.
    if (_held) PointerUp();
    _held = true;
    _pointer = touch ? 1 : 0;
    _position = position;
    _engine.core().input().Push(InputEvent::Down(position, _pointer));
}

void Backend::PointerMove(Vector2 position) {
    _position = position;
    _engine.core().input().Push(InputEvent::Move(position, _pointer));
}

void Backend::PointerUp() {
    if (!_held) return;
    _held = false;
    _engine.core().input().Push(InputEvent::Up(_position, _pointer));
}

void Backend::Click(Vector2 position) {
    PointerDown(position);
    // Stepping between press and release keeps them out of the same tick.
    Step();
    PointerUp();
    Step();
}

bool Backend::Tap(const std::string& path, std::string* error) {
    Vector2 at;
    std::string why;
    // On failure nothing is clicked; error may be null.
    if (!_engine.core().ui().ScreenPointOf(path, at, why)) {
        if (error) *error = why;
        return false;
    }
    Click(at);
    return true;
}

} // namespace zg
