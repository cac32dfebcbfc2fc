#pragma once
// Cli is the zguard command line: it parses the arguments, runs the game or a
// store command, and returns the process exit code (0 success, 1 a key not
// found, a picture that could not be made or an autoplay that got stuck, 2 bad
// arguments, unreadable assets, or a data dir or store that cannot be used,
// which includes a write the store refused and a second game on the same data
// dir). Output goes to the given streams so that tests can run it in-process.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace zg {

class Engine;
class SdlBackend;

struct CliOptions {
    bool headless = false;
    bool help = false;
    std::string scene = "GameGuard";
    double seconds = 5.0;
    bool secondsGiven = false;
    uint32_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;
    std::string language;
    std::string assetsDir;
    int windowWidth = 540;
    int windowHeight = 960;
    std::string screenshot;
    int benchFrames = 0;
    int32_t squad = 0; // 0: the level's own starting squad
    bool traceStore = false;
    bool stats = false;               // a line of memory and objects after the first frame and at the end
    std::string ads;                  // how the simulated ad networks behave; empty: the defaults
    std::string script;               // --script: driver requests to run
    int driverPort = -1;              // --driver: the port to serve the driver on, 0 for any
    std::string record;               // --record: where the recording goes
    std::string replay;               // --replay: the recording to play back
    int32_t autoplay = 0;             // levels the bot plays; 0: none
    std::vector<std::string> command; // "prefs", "get", "Level", ...
};

class Cli {
public:
    Cli(std::ostream& out, std::ostream& err) : _out(out), _err(err) {}
    int Run(const std::vector<std::string>& args, const std::string& exePath);

    // Parses args into options; false with a message in error.
    static bool Parse(const std::vector<std::string>& args, CliOptions& options, std::string& error);
    static std::string Usage();

private:
    int RunPrefs(const CliOptions& o);
    int RunGame(const CliOptions& o, const std::string& exePath);
    // The window backend's share of RunGame: interactive, screenshot or bench.
    int RunWindow(const CliOptions& o, Engine& engine, SdlBackend& backend, uint32_t seed);
    void PrintSummary(Engine& engine, int64_t frames, double wallSeconds, uint32_t seed);
    // The --stats line: frames run, objects in the running and the kept scenes, resident memory.
    void PrintStats(Engine& engine, int64_t frames);
    // Grows the level run's squad to o.squad soldiers, as gates would; false with a message when it cannot.
    bool GrowSquad(const CliOptions& o, Engine& engine);
    std::string FindAssets(const CliOptions& o, const std::string& exePath);

    std::ostream& _out;
    std::ostream& _err;
};

} // namespace zg
