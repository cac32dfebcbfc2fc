#include "backends/headless/HeadlessBackend.h"

#include "engine/Engine.h"
#include "engine/internal/EngineCore.h"

#include <cmath>

namespace zg {

using detail::InputEvent;

HeadlessBackend::HeadlessBackend(Engine& engine, Vector2 screenSize) : _engine(engine) {
    _engine.core().input().SetScreenSize(screenSize);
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
    _engine.core().input().Push(InputEvent::Up(_position, _pointer));
}

void HeadlessBackend::Click(Vector2 position) {
    PointerDown(position);
    Step();
    PointerUp();
    Step();
}

} // namespace zg
