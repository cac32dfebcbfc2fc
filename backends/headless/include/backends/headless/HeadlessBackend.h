#pragma once
// HeadlessBackend drives the engine without a window: every frame is 1/60 s of
// simulated real time, run as fast as the CPU allows. Game time follows the
// engine's time scale, so a paused game stays paused however long this runs.
// It attaches no hooks: nothing is drawn, no shader runs, nothing sounds.
// Pointer input is scripted: tests press, move and release between frames, and
// the events go into the engine's one input queue, as a window's mouse does.
// The screen is the window's default size unless asked otherwise, and the user
// interface is laid out for it exactly as in a window, so a Tap on an object's
// path presses what a player's finger on its centre would.

#include "engine/Math.h"

#include <cstdint>
#include <string>

namespace zg {

class Engine;

class HeadlessBackend {
public:
    static constexpr float FrameSeconds = 1.f / 60.f;

    explicit HeadlessBackend(Engine& engine, Vector2 screenSize = {540, 960});
    // As a window resized.
    void SetScreenSize(Vector2 pixels);

    void Step(int frames = 1);
    // Frames for this much simulated real time (rounded to whole frames).
    void RunSeconds(double seconds);
    int64_t frames() const { return _frames; }
    double realSeconds() const { return static_cast<double>(_frames) * FrameSeconds; }

    // touch: a finger rather than the mouse.
    void PointerDown(Vector2 position, bool touch = false);
    void PointerMove(Vector2 position);
    void PointerUp();
    // Press and release at a point, one frame each.
    void Click(Vector2 position);
    // A Click at the centre of the screen rectangle of the object at a path
    // from its scene's root ("Canvas/Setup/btnClose"). False, with the reason
    // in error when given, when there is no such object on the screen.
    bool Tap(const std::string& path, std::string* error = nullptr);

private:
    Engine& _engine;
    int64_t _frames = 0;
    bool _held = false;
    int32_t _pointer = 0;
    Vector2 _position{0, 0};
};

} // namespace zg
