#pragma once
// DriverSession is the command line's share of the automation driver: a run
// with --script, --driver, --record or --replay goes through it. Cli keeps the
// order of a game's start (data dir, store, engine, backend, scene) and calls
// it at each step:
//  - Prepare, first: reads and checks the script, reads the recording, and
//    makes the folder a replay runs in when it was given none;
//  - Options: the command line as the run uses it (a replay's seed, ads
//    setting, scene and language come from the recording; it is always
//    headless);
//  - StoreOpened: a replay writes the recorded store into the empty one;
//  - Start, once the data dir is the run's own (locked: a second game has
//    stopped before it and says nothing of a driver): the folder the driver
//    writes files into (--driver-files, else the data dir's screenshots/),
//    and for --driver the socket: listening, its token written to
//    driver-token in the data dir for the user alone, then the port and the
//    token file's path as the first two lines on stdout. The token file goes
//    when the session does;
//  - UseAds: the --ads setting for a recording, and the driver's `ads`
//    command wired to the simulated ad networks;
//  - BeforeScene: the driver's log book, a recording (with the store as it is
//    before the scene wakes) and a replay's log count start, and a replay
//    sets its screen;
//  - Run: one mode, on whichever backend the run has: the replay, the script,
//    the socket, or the recorded run; its exit code.
// The driver's frames are the backend's own: headless they move only when a
// command or the replay says so; in a window they are real ones.

#include "CliOptions.h"

#include "driver/Driver.h"
#include "driver/ScriptRunner.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace zg {

class Backend;
class Engine;

namespace driver {
class DriverServer;
class GameLoop;
class Recorder;
class Replayer;
} // namespace driver

class DriverSession {
public:
    // Null when the command line asks for none of it.
    static std::unique_ptr<DriverSession> For(const CliOptions& options, std::ostream& out,
                                              std::ostream& err);
    ~DriverSession();

    bool Prepare(std::string& error);
    const CliOptions& Options() const { return _options; }
    bool StoreOpened(std::string& error);
    bool Start(const std::string& dataDir, std::string& error);
    void UseAds(std::string setting);
    bool BeforeScene(Backend& backend, uint32_t seed, std::string& error);
    int Run(Engine& engine, Backend& backend);

private:
    DriverSession(const CliOptions& options, std::ostream& out, std::ostream& err);
    // The recording played back and compared with its end: exit 1 if it ends elsewhere.
    int RunReplay(Engine& engine, driver::Driver& driver);
    int RunScript(driver::Driver& driver);
    // Requests from the socket until quit: headless between requests nothing
    // moves; in a window they are answered between real frames.
    int RunServer(driver::Driver& driver, driver::GameLoop& loop, const Backend& backend);
    // --seconds of frames, or in a window real frames until it closes (or --seconds of them).
    int RunRecord(driver::GameLoop& loop, const Backend& backend);

    CliOptions _options;
    std::ostream& _out;
    std::ostream& _err;
    std::string _ads;
    driver::DriverOptions _driverOptions;
    std::vector<driver::ScriptRunner::Line> _script;
    std::unique_ptr<driver::DriverServer> _server;
    std::unique_ptr<driver::Recorder> _recorder;
    std::unique_ptr<driver::Replayer> _replayer;
    std::string _tempDir;   // a replay's own data dir, removed at the end
    std::string _tokenFile; // the socket's token, removed at the end
};

} // namespace zg
