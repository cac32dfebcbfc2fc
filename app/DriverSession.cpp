/*
 * Runs the script, socket, recording and replay modes on a backend that is handed in. Cli calls
 * the steps in a fixed order: Prepare, StoreOpened, Start, UseAds, BeforeScene, Run. The steps
 * before Run fill shared state, above all _driverOptions (files in Start, ads in UseAds, log in
 * BeforeScene), and Run builds its driver::Driver from that. Frames pass from the driver or a
 * mode's own loop through BackendLoop to the backend and, when recording, on to the recorder. What
 * the session left on disk for itself goes in the destructor.
 */
#include "DriverSession.h"

#include "backends/Backend.h"
#include "driver/DriverServer.h"
#include "driver/GameLoop.h"
#include "driver/LogBook.h"
#include "driver/Recorder.h"
#include "driver/Replayer.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/internal/SafeFile.h"
#include "sdk/AdsConfig.h"
#include "sdk/Simulation.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>

#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include "WebPage.h"

#include <sstream>
#endif

namespace zg {
namespace {

using Clock = std::chrono::steady_clock;

// The driver's frames: the backend's own, paced as it paces them, each told to
// the recorder.
class BackendLoop final : public driver::GameLoop {
public:
    BackendLoop(Engine& engine, Backend& backend, driver::Recorder* recorder)
        : _engine(engine), _backend(backend), _recorder(recorder) {}
    // A frame the backend refuses ends here with false and is not told to the recorder. A played
    // one is paced first, and the recorder then gets its length from lastFrameSeconds.
    bool Frame() override {
        if (!_backend.Frame()) return false;
        _backend.Pace();
        if (_recorder) _recorder->AfterFrame(_engine, _backend.lastFrameSeconds());
        return true;
    }
    // Gives the backend's PNG and the size its header states. A missing first frame is drawn
    // through Frame, so a recording counts it like the others.
    bool Picture(std::vector<uint8_t>& png, int& width, int& height, std::string& error) override {
        // A window has a picture to give once it has drawn a frame.
        if (_backend.realTime() && _backend.frames() == 0 && !Frame()) {
            error = "the window is closing";
            return false;
        }
        if (!_backend.Picture(png, error)) {
            if (!_backend.realTime())
                error += "; run without --headless (with no display it draws offscreen)";
            return false;
        }
        // The picture's own size, read from its header: a pillarboxed
        // window's picture is wider than the game's screen.
        if (png.size() < 24) {
            error = "the picture is not a PNG";
            return false;
        }
        // A PNG opens with an 8-byte signature, a 4-byte chunk length and the name IHDR; width and
        // height follow at bytes 16 and 20, big-endian, so 24 bytes are needed. Bytes 0, 0, 2, 28
        // read as 2 * 256 + 28 = 540. The cast to uint32_t comes before the shift, since a top
        // byte of 128 or more moved up by 24 would not fit in a signed int.
        const auto at = [&](size_t i) {
            return static_cast<int>(
                static_cast<uint32_t>(png[i]) << 24 | static_cast<uint32_t>(png[i + 1]) << 16 |
                static_cast<uint32_t>(png[i + 2]) << 8 | static_cast<uint32_t>(png[i + 3]));
        };
        width = at(16);
        height = at(20);
        return true;
    }

private:
    Engine& _engine;
    Backend& _backend;
    driver::Recorder* _recorder;
};

} // namespace

// Port 0 asks for any port, so it takes a negative one to mean that no driver was asked for. The
// constructor is private, out of std::make_unique's reach, hence the plain new.
std::unique_ptr<DriverSession> DriverSession::For(const CliOptions& options, std::ostream& out,
                                                  std::ostream& err) {
    if (options.script.empty() && options.driverPort < 0 && options.record.empty() && options.replay.empty())
        return nullptr;
    return std::unique_ptr<DriverSession>(new DriverSession(options, out, err));
}

DriverSession::DriverSession(const CliOptions& options, std::ostream& out, std::ostream& err)
    : _options(options), _out(out), _err(err) {}

// _tokenFile and _tempDir are set once the file or folder exists, so a replay that was given a
// data dir does not have it deleted here. The server is destroyed before its token file is
// removed.
DriverSession::~DriverSession() {
    _server.reset();
    // The token of a game that has ended opens nothing; its file goes with it.
    if (!_tokenFile.empty()) unlink(_tokenFile.c_str());
    if (!_tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_tempDir, ec);
    }
}

// Works on the session's own copy of the options, which Cli takes from Options() afterwards. It
// has to come before the store is opened, because a replay may change the data dir.
bool DriverSession::Prepare(std::string& error) {
    if (!_options.script.empty()) {
        std::ifstream in(_options.script);
        bool read = static_cast<bool>(in);
        if (!read)
            error = "cannot read the script " + _options.script;
        else
            read = driver::ScriptRunner::Read(in, _options.script, _script, error);
        // Both failures, a file that does not open and one that ScriptRunner::Read refuses, meet
        // here, so the page hears of either.
        if (!read) {
#ifdef __EMSCRIPTEN__
            // A page that waits for its script's outcome would otherwise wait for ever.
            WebPage::ScriptOutcome("failed: " + error);
#endif
            return false;
        }
    }
    if (!_options.replay.empty()) {
        _replayer = std::make_unique<driver::Replayer>(&sdk::AdsConfig::Check);
        if (!_replayer->Load(_options.replay, error)) return false;
        const driver::RecordingStart& start = _replayer->start();
        // The ad networks answer as they did in the recorded run.
        _options.ads = start.ads;
        // The recording also overrides what the command line said of seed, scene and language. The
        // language is recorded as a number and goes back into the option as its digits: 6 becomes
        // "6".
        _options.headless = true;
        _options.seed = start.seed;
        _options.seedGiven = true;
        _options.scene = start.scene;
        _options.language = std::to_string(start.language);
        if (_options.dataDir.empty()) {
            // The player's own saves are never touched by a replay.
            std::string pattern = (std::filesystem::temp_directory_path() / "zguard-replay-XXXXXX").string();
            // mkdtemp overwrites the six X's in pattern with the name it picked, so pattern is the
            // real path once it has succeeded. Both members are set then, one to run in and the
            // other to remove.
            if (!mkdtemp(pattern.data())) {
                error = "cannot make a folder for the replay in " +
                        std::filesystem::temp_directory_path().string();
                return false;
            }
            _tempDir = _options.dataDir = pattern;
        }
    }
    return true;
}

// Settles the folder for the driver's files, then opens the socket if there is to be one. It needs
// the final data dir, since the default folder, the token file and the check against the data dir
// depend on it.
bool DriverSession::Start(const std::string& dataDir, std::string& error) {
    namespace fs = std::filesystem;
    if (_options.driverFiles.empty()) {
        _driverOptions.files = (fs::path(dataDir) / "screenshots").string();
    } else {
        // With ec, a path that cannot be looked up counts as false instead of throwing. The
        // equivalent call below compares the folders themselves, not their spelling, so a relative
        // path or a link to the data dir is caught too.
        std::error_code ec;
        if (!fs::is_directory(_options.driverFiles, ec)) {
            error = "--driver-files " + _options.driverFiles + " is not a folder";
            return false;
        }
        // The store and the log would be a plain name away.
        if (fs::equivalent(_options.driverFiles, dataDir, ec)) {
            error = "--driver-files " + _options.driverFiles +
                    " is the data dir; give the driver's files a folder of their own";
            return false;
        }
        _driverOptions.files = _options.driverFiles;
    }
#ifdef __EMSCRIPTEN__
    // In a page the driver is the page's own (window.zguard.driver), a script or not.
    if (WebPage::Present()) {
        // This happens whether or not --driver was given, and it returns before the token file and
        // the two lines on stdout.
        _server = std::make_unique<driver::DriverServer>();
        return _server->Start(0, error);
    }
#endif
    if (_options.driverPort < 0) return true;
    _server = std::make_unique<driver::DriverServer>();
    if (!_server->Start(static_cast<uint16_t>(_options.driverPort), error)) return false;
    // Made for its owner alone before anyone is told where to knock.
    if (!detail::SafeFile::WriteInFolder(dataDir, "driver-token", _server->token() + "\n", 0600, error))
        return false;
    _tokenFile = (fs::path(dataDir) / "driver-token").string();
    // The port is asked of the server, since port 0 leaves the choice open, and std::endl flushes
    // so that a program reading through a pipe sees both lines straight away.
    _out << "zguard: driver listening on 127.0.0.1:" << _server->port() << "\n"
         << "zguard: driver token in " << _tokenFile << std::endl;
    return true;
}

bool DriverSession::StoreOpened(std::string& error) {
    return !_replayer || _replayer->RestoreStore(error);
}

// Must run before BeforeScene, which copies _ads into the start of a recording.
void DriverSession::UseAds(std::string setting) {
    _ads = std::move(setting);
    // The `ads` command changes the running networks' behaviour from the next
    // load or show, as --ads set it at start.
    _driverOptions.ads = [](const driver::Json& request, driver::Json& result, std::string& why) {
        if (!request.contains("value") || !request["value"].is_string()) {
            why = "ads needs a \"value\" of settings, such as \"fill=0,viewer=leave\"";
            return false;
        }
        // The change is made on a copy of the running settings, so a value that Apply refuses is
        // not passed to Configure.
        sdk::AdsConfig config = sdk::Simulation::Ads();
        if (!config.Apply(request["value"].get<std::string>(), why)) return false;
        sdk::Simulation::Configure(config);
        result = request["value"];
        return true;
    };
}

bool DriverSession::BeforeScene(Backend& backend, uint32_t seed, std::string& error) {
    // The `log` command's lines start here, with those the first scene writes as it wakes.
    _driverOptions.log = std::make_shared<driver::LogBook>();
    if (_replayer) {
        backend.SetScreenSize(_replayer->screen());
        _replayer->Begin();
    }
    if (!_options.record.empty()) {
        _recorder = std::make_unique<driver::Recorder>();
        driver::RecordingStart start;
        // The seed the engine was made with, handed in by Cli; _options.seed may be no more than
        // its default.
        start.seed = seed;
        start.ads = _ads;
        start.scene = _options.scene;
        start.language = static_cast<int>(Application::systemLanguage());
        if (!_recorder->Open(_options.record, start, error)) return false;
    }
    return true;
}

// The order of the branches decides between modes given together: a replay goes before a script,
// and a script before the socket. A recording can run alongside them, since the recorder hangs on
// the loop and the driver; alone, it is the last case.
int DriverSession::Run(Engine& engine, Backend& backend) {
    BackendLoop loop(engine, backend, _recorder.get());
    driver::Driver driver(engine, loop, _driverOptions);
    driver.SetRecorder(_recorder.get());

    int rc = 0;
    if (_replayer) {
        rc = RunReplay(engine, driver);
    } else if (!_options.script.empty()) {
        // RunServer's result is dropped below, so the script's exit code stands.
        rc = RunScript(driver);
        // A page's game plays on after its script, for whoever watches it.
        if (_server && !driver.quitRequested()) RunServer(driver, loop, backend);
    } else if (_server) {
        rc = RunServer(driver, loop, backend);
    } else {
        rc = RunRecord(loop, backend);
    }
    if (_recorder) {
        std::string error;
        // Closing needs the engine, which is gone by the time the destructor runs. A recording
        // that cannot be finished turns success into 1, but an earlier failure keeps its own code.
        if (!_recorder->Close(engine, error)) {
            _err << "zguard: " << error << "\n";
            rc = rc == 0 ? 1 : rc;
        }
    }
    return rc;
}

int DriverSession::RunReplay(Engine& engine, driver::Driver& driver) {
    std::string report;
    const bool same = _replayer->Play(engine, driver, report);
    (same ? _out : _err) << "zguard: replay: " << report << "\n";
    return same ? 0 : 1;
}

int DriverSession::RunScript(driver::Driver& driver) {
#ifdef __EMSCRIPTEN__
    if (_server) {
        WebPage::ScriptOutcome("running");
        // Failures are gathered here so that their first line can be handed to the page; the whole
        // text still goes to _err. Without a newline, find gives npos and substr keeps everything.
        std::ostringstream failure;
        const int rc = driver::ScriptRunner::Run(driver, _script, _options.script, _out, failure);
        _err << failure.str();
        std::string first = failure.str().substr(0, failure.str().find('\n'));
        WebPage::ScriptOutcome(rc == 0 ? "passed" : "failed: " + first);
        return rc;
    }
#endif
    return driver::ScriptRunner::Run(driver, _script, _options.script, _out, _err);
}

int DriverSession::RunServer(driver::Driver& driver, driver::GameLoop& loop, const Backend& backend) {
    // The wait is cut into 200 ms pieces so that quitRequested is looked at again even when no
    // request comes.
    if (!backend.realTime()) {
        // Headless, nothing moves between requests.
        while (!driver.quitRequested())
            if (_server->Wait(std::chrono::milliseconds(200))) _server->Serve(driver);
    } else {
        // When Frame returns false no further request is served, and a quit served in one round
        // stops the loop before the next frame.
        while (!driver.quitRequested() && loop.Frame())
            _server->Serve(driver);
    }
    _server->Stop();
    return 0;
}

int DriverSession::RunRecord(driver::GameLoop& loop, const Backend& backend) {
    if (!backend.realTime()) {
        // The count is fixed up front, so it does not depend on how fast the machine runs.
        // Rounding matters: a quotient of 299.9999 gives 300, where a cast would give 299.
        const int64_t frames = std::llround(_options.seconds / Backend::FrameSeconds);
        for (int64_t i = 0; i < frames; ++i)
            loop.Frame();
        return 0;
    }
    // The time is checked after a frame, so even --seconds 0 asks for one. Without --seconds the
    // default of 5.0 is ignored and the loop lasts until Frame returns false.
    const Clock::time_point start = Clock::now();
    while (loop.Frame())
        if (_options.secondsGiven &&
            std::chrono::duration<double>(Clock::now() - start).count() >= _options.seconds)
            break;
    return 0;
}

} // namespace zg
