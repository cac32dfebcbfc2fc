/*
 * Runs the engine's frames with no window, turning a requested time into a count of steps.
 */
#include "backends/headless/HeadlessBackend.h"

#include <cmath>

namespace zg {

HeadlessBackend::HeadlessBackend(Engine& engine, Vector2 screenSize) : Backend(engine) {
    SetScreenSize(screenSize);
}

bool HeadlessBackend::Start(std::string&) {
    return true;
}

void HeadlessBackend::RunSeconds(double seconds) {
    // With 1/60 s frames, 0.01 s is 0.6 of a frame and runs one.
    Step(static_cast<int>(std::llround(seconds / FrameSeconds)));
}

bool HeadlessBackend::Picture(std::vector<uint8_t>&, std::string& error) {
    error = "a headless run draws nothing";
    return false;
}

} // namespace zg
