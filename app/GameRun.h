#pragma once
// GameRun is one run of the game once its scene is loaded: the engine, the
// backend that runs it, the seed and where the reports go. Each run mode of
// the command line that needs no driver is one function of it, which returns
// the exit code:
//   RunWindow: real frames until the window closes, or --seconds of wall time;
//   RunHeadless: --seconds of simulated frames, as fast as they go;
//   RunScreenshot: frames as RunHeadless counts them, the last one drawn and
//     written as a PNG (exit 1 if it cannot be);
//   RunBench: --bench-frames frames, each drawn, finished and timed;
//   RunAutoplay: --autoplay levels played by the bot (exit 1 if it got stuck);
//   RunBenchLevel: the --bench-level level played by the bot from its start to
//     its end, each frame timed (exit 1 if the bot got stuck).
// All but RunAutoplay and RunBenchLevel end with the summary line, which the driver's modes
// print too; a scene that failed to load on the way gives exit code 2.

#include "CliOptions.h"

#include <chrono>
#include <cstdint>
#include <iosfwd>

namespace zg {

class Backend;
class Engine;

class GameRun {
public:
    GameRun(const CliOptions& options, Engine& engine, Backend& backend, uint32_t seed, std::ostream& out,
            std::ostream& err)
        : _options(options), _engine(engine), _backend(backend), _seed(seed), _out(out), _err(err) {}

    int RunWindow();
    int RunHeadless();
    int RunScreenshot();
    int RunBench();
    int RunAutoplay();
    int RunBenchLevel();

    // "zguard: GameGuard: 300 frames, 5.0 s game time in 0.19 s, 302 objects, ..."
    void PrintSummary(int64_t frames, double wallSeconds);

private:
    using Clock = std::chrono::steady_clock;

    // The --stats line: frames run, objects in the running and the kept scenes, resident memory.
    void PrintStats(int64_t frames);
    // A scene that failed to load since start turns rc into 2; then the summary.
    int Finish(int rc, Clock::time_point start);
    // The frames --seconds makes at 60 a second.
    int SecondsInFrames() const;

    const CliOptions& _options;
    Engine& _engine;
    Backend& _backend;
    uint32_t _seed;
    std::ostream& _out;
    std::ostream& _err;
};

} // namespace zg
