#pragma once
// GameLoop is how the driver moves the game on, one frame at a time, without
// knowing which backend runs it: the driver knows the engine only. Headless, a
// frame is 1/60 s of simulated real time and nothing else moves the game, so
// what a script does is repeatable; in a window, a frame is a real one (the
// window's events, the picture, the pace of 60 a second). The program that
// owns the loop provides it (the app, over whichever backend it runs; tests,
// over a headless one or none); the driver calls it on the main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace zg::driver {

class GameLoop {
public:
    virtual ~GameLoop() = default;

    // One frame. False, with no frame run, once the game is closing (its window
    // was closed); it stays false from then on.
    virtual bool Frame() = 0;
    // The last picture drawn, as the bytes of a PNG file, and its size in
    // pixels. False with the reason when nothing is drawn. Where it is written
    // is the driver's business.
    virtual bool Picture(std::vector<uint8_t>& png, int& width, int& height, std::string& error) = 0;
};

} // namespace zg::driver
