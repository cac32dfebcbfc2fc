#include "backends/headless/HeadlessBackend.h"

#include "engine/Engine.h"
#include "engine/Input.h"

#include <cmath>

namespace zg {

HeadlessBackend::HeadlessBackend(Engine& engine, Vector2 screenSize) : _engine(engine) {
    Input::Reset();
    Input::SetScreenSize(screenSize);
}

void HeadlessBackend::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        Input::SetPointer(_held, _position, _held && _touch ? 1 : 0);
        _engine.Tick(FrameSeconds);
        ++_frames;
    }
}

void HeadlessBackend::RunSeconds(double seconds) {
    Step(static_cast<int>(std::llround(seconds / FrameSeconds)));
}

void HeadlessBackend::PointerDown(Vector2 position, bool touch) {
    _held = true;
    _touch = touch;
    _position = position;
}

void HeadlessBackend::PointerMove(Vector2 position) { _position = position; }

void HeadlessBackend::PointerUp() { _held = false; }

void HeadlessBackend::Click(Vector2 position) {
    PointerDown(position);
    Step();
    PointerUp();
    Step();
}

} // namespace zg
