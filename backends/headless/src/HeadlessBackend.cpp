/*
 * Ticks the engine in fixed steps and queues scripted pointer events for it. The pointer calls run
 * no frame themselves, so an event waits for the next Step; Click and Tap do their own stepping.
 */
#include "backends/headless/HeadlessBackend.h"

#include "engine/Engine.h"
#include "engine/internal/EngineCore.h"
#include "engine/internal/UiWorld.h"

#include <cmath>

namespace zg {

using detail::InputEvent;

HeadlessBackend::HeadlessBackend(Engine& engine, Vector2 screenSize) : _engine(engine) {
    SetScreenSize(screenSize);
}

void HeadlessBackend::SetScreenSize(Vector2 pixels) {
    _engine.core().input().SetScreenSize(pixels);
}

void HeadlessBackend::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        _engine.Tick(FrameSeconds);
        ++_frames;
    }
}

void HeadlessBackend::RunSeconds(double seconds) {
    Step(static_cast<int>(std::llround(seconds / FrameSeconds)));
}

void HeadlessBackend::PointerDown(Vector2 position, bool touch) {
    // The old press is released first, while _pointer still holds its id, so that every Down gets
    // its Up.
    if (_held) PointerUp();
    _held = true;
    _pointer = touch ? 1 : 0;
    _position = position;
    _engine.core().input().Push(InputEvent::Down(position, _pointer));
}

void HeadlessBackend::PointerMove(Vector2 position) {
    _position = position;
    _engine.core().input().Push(InputEvent::Move(position, _pointer));
}

void HeadlessBackend::PointerUp() {
    if (!_held) return;
    _held = false;
    // Released where the pointer last was, since an Up without a position of its own must end the
    // drag there.
    _engine.core().input().Push(InputEvent::Up(_position, _pointer));
}

void HeadlessBackend::Click(Vector2 position) {
    PointerDown(position);
    Step();
    PointerUp();
    Step();
}

// On success two frames have passed; on failure none has, and nothing was pressed.
bool HeadlessBackend::Tap(const std::string& path, std::string* error) {
    Vector2 at;
    std::string why;
    if (!_engine.core().ui().ScreenPointOf(path, at, why)) {
        if (error) *error = why;
        return false;
    }
    Click(at);
    return true;
}

} // namespace zg
