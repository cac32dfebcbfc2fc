#pragma once
// HeadlessBackend drives the engine without a window: every frame is 1/60 s of
// simulated real time, run as fast as the CPU allows, and nothing paces it.
// Game time follows the engine's time scale, so a paused game stays paused
// however long this runs. It attaches no hooks: nothing is drawn, no shader
// runs, nothing sounds. Its input is only what is scripted (tests and the
// autoplay press, move and release between frames, into the engine's one
// input queue, as a window's mouse does). The screen is the window's default
// size unless asked otherwise, and the user interface is laid out for it
// exactly as in a window.

#include "backends/Backend.h"

#include "engine/Math.h"

#include <string>

namespace zg {

class Engine;

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(Engine& engine, Vector2 screenSize = {540, 960});

    // Nothing to open: a headless backend is ready once made.
    bool Start(std::string& error) override;
    // Frames for this much simulated real time (rounded to whole frames).
    void RunSeconds(double seconds);
    bool Picture(std::vector<uint8_t>& png, std::string& error) override;
};

} // namespace zg
