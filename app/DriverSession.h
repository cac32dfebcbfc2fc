#pragma once
// DriverSession is the command line's share of the automation driver: a run
// with --script, --driver, --record or --replay goes through it. Cli keeps the
// order of a game's start (data dir, store, engine, window, scene) and calls
// it at each step:
//  - Prepare, first: reads and checks the script, reads the recording, starts
//    listening (so that the port is the first line on stdout), and makes the
//    folder a replay runs in when it was given none;
//  - Options: the command line as the run uses it (a replay's seed, scene and
//    language come from the recording; it is always headless);
//  - StoreOpened: a replay writes the recorded store into the empty one;
//  - BeforeScene: a recording starts (with the store as it is before the scene
//    wakes), a replay sets its screen;
//  - Run: the script, the socket, the recorded run or the replay, with the
//    window or headless; its exit code.
// Headless, frames move only when a command or the replay says so.

#include "Cli.h"

#include "driver/Driver.h"
#include "driver/DriverServer.h"
#include "driver/Recorder.h"
#include "driver/Replayer.h"
#include "driver/ScriptRunner.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace zg {

class Engine;
class SdlBackend;

class DriverSession {
public:
    // Null when the command line asks for none of it.
    static std::unique_ptr<DriverSession> For(const CliOptions& options, std::ostream& out,
                                              std::ostream& err);
    ~DriverSession();

    bool Prepare(std::string& error);
    const CliOptions& Options() const { return _options; }
    bool StoreOpened(std::string& error);
    bool BeforeScene(Engine& engine, uint32_t seed, std::string& error);
    int Run(Engine& engine, SdlBackend* window);

    // The simulated ad networks, when the game has them: their --ads setting
    // for recordings and the `ads` command's handler.
    void SetAds(std::string setting, driver::DriverOptions options);

private:
    DriverSession(const CliOptions& options, std::ostream& out, std::ostream& err);
    int Serve(driver::Driver& driver, driver::GameLoop& loop, bool windowed);
    int Record(driver::GameLoop& loop, bool windowed);

    CliOptions _options;
    std::ostream& _out;
    std::ostream& _err;
    std::string _ads;
    driver::DriverOptions _driverOptions;
    std::vector<driver::ScriptRunner::Line> _script;
    std::unique_ptr<driver::DriverServer> _server;
    std::unique_ptr<driver::Recorder> _recorder;
    std::unique_ptr<driver::Replayer> _replayer;
    std::string _tempDir; // a replay's own data dir, removed at the end
};

} // namespace zg
