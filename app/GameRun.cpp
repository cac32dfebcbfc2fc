/*
 * Plays a loaded game in one of six ways (window, headless, screenshot, frame benchmark, level
 * benchmark or bot play) and reports on it. Each mode drives the backend, directly or through a
 * pilot or bot, and returns an exit code. The first four end in Finish, which looks for a failed
 * scene load and prints the summary. The level benchmark and bot play check for that failure
 * themselves and print no summary.
 */
#include "GameRun.h"

#include "GameHooks.h"

#include "autoplay/Autoplay.h"
#include "autoplay/RoadPilot.h"
#include "backends/Backend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace zg {
namespace {

// The process's resident memory now and at its peak, in megabytes (0 where
// the system does not say).
std::pair<double, double> ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    double now = 0, peak = 0;
    while (std::getline(status, line)) {
        // Both labels are six characters long, so the value starts at offset 6, and strtod skips
        // the blanks before it. The system gives kB: "VmRSS: 204800 kB" becomes 200.0 MB. If the
        // file cannot be opened, the loop does not run and both values stay 0.
        double* into = line.rfind("VmRSS:", 0) == 0 ? &now : line.rfind("VmHWM:", 0) == 0 ? &peak : nullptr;
        if (into) *into = std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return {now, peak};
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int GameRun::SecondsInFrames() const {
    // Rounded, because the division may land just under a whole number and a cast alone would lose
    // the last frame.
    return static_cast<int>(std::llround(_options.seconds / Backend::FrameSeconds));
}

int GameRun::RunWindow() {
    const Clock::time_point start = Clock::now();
    // The default of 5 seconds is not applied to a window: unless --seconds was given, 0 is passed
    // instead.
    _backend.Run(_options.secondsGiven ? _options.seconds : 0.0);
    return Finish(0, start);
}

int GameRun::RunHeadless() {
    const Clock::time_point start = Clock::now();
    const int frames = SecondsInFrames();
    // With 300 frames this steps 1 and then 299. With 0 frames both steps are 0, and the two lines
    // are still printed.
    if (_options.stats) {
        // The same frames as without: the first, the line, then the rest.
        _backend.Step(frames > 0 ? 1 : 0);
        PrintStats(_backend.frames());
        _backend.Step(std::max(frames - 1, 0));
        PrintStats(_backend.frames());
    } else {
        _backend.Step(frames);
    }
    return Finish(0, start);
}

int GameRun::RunScreenshot() {
    const Clock::time_point start = Clock::now();
    // At least one frame, so that there is a picture.
    _backend.Step(std::max(1, SecondsInFrames()));
    std::string error;
    int rc = 0;
    // A failed save still goes through Finish, so the summary appears either way and a failed
    // scene load can turn the 1 into 2.
    if (!_backend.SaveScreenshot(_options.screenshot, error)) {
        _err << "zguard: " << error << "\n";
        rc = 1;
    } else {
        _out << "zguard: screenshot " << _options.screenshot << " (" << _options.windowWidth << "x"
             << _options.windowHeight << ", " << _backend.videoDriver() << ")\n";
    }
    return Finish(rc, start);
}

int GameRun::RunBench() {
    const Clock::time_point start = Clock::now();
    std::vector<double> times; // milliseconds
    times.reserve(static_cast<size_t>(_options.benchFrames));
    // Each frame is timed by itself. A quit ends the loop early, so the figures below are worked
    // out from times.size(), not from benchFrames.
    for (int i = 0; i < _options.benchFrames && !_backend.quitRequested(); ++i) {
        const Clock::time_point begun = Clock::now();
        _backend.Step(1, true);
        times.push_back(1000.0 * SecondsSince(begun));
    }
    double mean = 0, median = 0, p95 = 0, min = 0, max = 0;
    if (!times.empty()) {
        mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
        // Once sorted, a figure is a matter of its index: of 200 frames the median is times[100]
        // and p95 is times[190]. Of 4 frames the median is the third smallest, not an average of
        // the middle two.
        std::sort(times.begin(), times.end());
        min = times.front();
        max = times.back();
        median = times[times.size() / 2];
        p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    }
    _out << fmt::format("zguard: bench: {} frames at {}x{}, {} meshes in {} draw calls: mean {:.2f} ms, "
                        "median {:.2f} ms, p95 {:.2f} ms, min {:.2f} ms, max {:.2f} ms ({}; {})\n",
                        times.size(), _options.windowWidth, _options.windowHeight, _backend.instances(),
                        _backend.drawCalls(), mean, median, p95, min, max, _backend.rendererName(),
                        _backend.videoDriver());
    return Finish(0, start);
}

int GameRun::RunBenchLevel() {
    // The last line is the figures; the game's own log would come between.
    Debug::SetConsole(false);
    RoadPilot pilot(_engine, _backend);
    std::vector<double> times; // milliseconds
    // The scale each frame was drawn at, where it is chosen as the level goes.
    double scales = 0;
    float lowest = 1.f;
    // The callback gathers the backend's figures for its last frame: the work, turned from seconds
    // into milliseconds, and the scale, as a sum for the average and as a minimum.
    const int32_t end = pilot.PlayToEnd(Autoplay::LevelLimit, [&] {
        times.push_back(1000.0 * _backend.lastFrameWork());
        scales += _backend.renderScale();
        lowest = std::min(lowest, _backend.renderScale());
    });
    // Turned on again before the checks, so that the failing ways out restore it too.
    Debug::SetConsole(true);
    if (!_engine.lastLoadError().empty()) {
        _err << "zguard: " << _engine.lastLoadError() << "\n";
        return 2;
    }
    // A level that does not end in time is a failure, but a lost one is not: it is reported like a
    // won one, with exit code 0.
    if (end == -1) {
        _err << fmt::format("zguard: bench-level: level {} did not end in {} s\n", _options.benchLevel,
                            Autoplay::LevelLimit);
        return 1;
    }
    std::sort(times.begin(), times.end());
    // Picks from the sorted times by percent: with 300 frames, at(99) is times[297]. Without
    // frames it gives 0 instead of reading an empty list.
    const auto at = [&times](size_t percent) {
        return times.empty() ? 0.0 : times[std::min(times.size() - 1, times.size() * percent / 100)];
    };
    _out << fmt::format("zguard: bench-level: level {}, largest squad {}, {}, at {}x{}, render scale {:.2f} "
                        "on average, {:.2f} at the lowest ({}; {})\n",
                        _options.benchLevel, pilot.largestSquad(), end == 1 ? "won" : "lost",
                        _options.windowWidth, _options.windowHeight,
                        times.empty() ? 1.0 : scales / static_cast<double>(times.size()), lowest,
                        _backend.rendererName(), _backend.videoDriver());
    _out << fmt::format("frames {} median {:.2f} ms p95 {:.2f} ms p99 {:.2f} ms max {:.2f} ms\n",
                        times.size(), at(50), at(95), at(99), times.empty() ? 0.0 : times.back());
    return 0;
}

int GameRun::RunAutoplay() {
    // Its lines are the output; the game's own log would drown them.
    Debug::SetConsole(false);
    if (_options.stats) PrintStats(_backend.frames());
    int rc = Autoplay(_engine, _backend).Run(_options.autoplay, _out, _err);
    if (_options.stats) PrintStats(_backend.frames());
    Debug::SetConsole(true);
    // A scene that failed to load outranks whatever code the bot returned.
    if (!_engine.lastLoadError().empty()) {
        _err << "zguard: " << _engine.lastLoadError() << "\n";
        rc = 2;
    }
    return rc;
}

int GameRun::Finish(int rc, Clock::time_point start) {
    // A failed load replaces the mode's own code with 2, and the summary is printed all the same.
    if (!_engine.lastLoadError().empty()) {
        _err << "zguard: " << _engine.lastLoadError() << "\n";
        rc = 2;
    }
    PrintSummary(_backend.frames(), SecondsSince(start));
    return rc;
}

void GameRun::PrintStats(int64_t frames) {
    const std::pair<double, double> resident = ResidentMegabytes();
    // Flushed at once, so the line is out even if the run is cut short later.
    _out << fmt::format(
                "zguard: stats: {} frames, {} objects in {}, {} kept, resident {:.1f} MB (peak {:.1f} MB)\n",
                frames, _engine.activeScene().objectCount(), _engine.activeScene().name(),
                _engine.persistentScene().objectCount(), resident.first, resident.second)
         << std::flush;
}

// Frames and wall time come from the caller, as Cli also prints this for driver runs, which it
// times itself. Game time is the engine's own clock, so a headless run may show more of it than
// wall time.
void GameRun::PrintSummary(int64_t frames, double wallSeconds) {
    const std::pair<double, double> resident = ResidentMegabytes();
    _out << "zguard: " << _engine.activeScene().name() << ": " << frames << " frames, "
         << fmt::format("{:.1f}", Time::time()) << " s game time in " << fmt::format("{:.2f}", wallSeconds)
         << " s, " << _engine.activeScene().objectCount() << " objects, " << GameHooks::Coins()
         << " coins, seed " << _seed
         << fmt::format(", {} kept objects, resident {:.1f} MB (peak {:.1f} MB)",
                        _engine.persistentScene().objectCount(), resident.first, resident.second)
         << "\n";
}

} // namespace zg
