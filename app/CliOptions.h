#pragma once
// CliOptions is the command line as parsed (OptionTable reads it): what to
// run and with which settings. A default-made one is a plain start of the game
// at home in a window.

#include <cstdint>
#include <string>
#include <vector>

namespace zg {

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
    bool windowGiven = false; // --window: its size, not the remembered one
    std::string screenshot;
    int benchFrames = 0;
    int32_t benchLevel = 0; // --bench-level: the level to play and time; 0: none
    // The 3D pass's scale, 0.25 to 1; 0: not asked for (automatic in a player's
    // window and --bench-level, 1 for pictures that must repeat).
    float renderScale = 0;
    int32_t squad = 0; // 0: the level's own starting squad
    bool traceStore = false;
    bool pauseOnBlur = true;          // the window's game waits while minimised or left for another
    bool stats = false;               // a line of memory and objects after the first frame and at the end
    std::string ads;                  // how the simulated ad networks behave; empty: the defaults
    std::string script;               // --script: driver requests to run
    int driverPort = -1;              // --driver: the port to serve the driver on, 0 for any
    std::string driverFiles;          // --driver-files: the folder the driver writes into; empty: the default
    std::string record;               // --record: where the recording goes
    std::string replay;               // --replay: the recording to play back
    int32_t autoplay = 0;             // levels the bot plays; 0: none
    std::vector<std::string> command; // "prefs", "get", "Level", ...
};

} // namespace zg
