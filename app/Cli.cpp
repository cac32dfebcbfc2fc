#include "Cli.h"

#include "BackendFactory.h"
#include "DriverSession.h"
#include "GameHooks.h"
#include "GameRun.h"
#include "OptionTable.h"
#include "PrefsCommand.h"
#include "Startup.h"

#include "backends/Backend.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "sdk/AdOverlay.h"
#include "sdk/AdsConfig.h"
#include "sdk/Simulation.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace zg {
namespace {

// The simulated ad networks, before the scene: its facade starts them, and
// they read this. A window has a player to decide what an advert does.
void ConfigureAds(const CliOptions& o, const Backend& backend, uint32_t seed, const std::string& dataDir) {
    sdk::AdsConfig ads = backend.realTime() ? sdk::AdsConfig::Window() : sdk::AdsConfig::Headless();
    std::string ignored; // checked when parsed
    if (!o.ads.empty()) ads.Apply(o.ads, ignored);
    ads.seed = seed;
    sdk::Simulation::Configure(ads);
    sdk::Simulation::SetDataDir(dataDir);
    // Headless too: the adverts are laid out as in a window, for the driver to see and press.
    sdk::Simulation::SetViewer(std::make_shared<sdk::AdOverlay>(GameHooks::Chinese));
}

// A benchmark's store of its own, so that a player's progress is never
// touched: a fresh folder in the system's temporary one, removed with
// everything in it when the run is over.
class ThrowawayDataDir {
public:
    ThrowawayDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zguard-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~ThrowawayDataDir() {
        std::error_code ignored; // a folder left behind in /tmp is no reason to fail the run
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    ThrowawayDataDir(const ThrowawayDataDir&) = delete;
    ThrowawayDataDir& operator=(const ThrowawayDataDir&) = delete;
    // Empty when it could not be made.
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

// The run's one mode, once its scene is loaded; its exit code.
int RunMode(const CliOptions& o, Engine& engine, Backend& backend, DriverSession* session, GameRun& run) {
    if (session) {
        const std::chrono::steady_clock::time_point begun = std::chrono::steady_clock::now();
        const int rc = session->Run(engine, backend);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        // A script's stdout carries its replies only.
        if (o.script.empty()) run.PrintSummary(Time::frameCount(), wall);
        return rc;
    }
    if (o.autoplay > 0) return run.RunAutoplay();
    if (o.benchLevel > 0) return run.RunBenchLevel();
    if (!o.screenshot.empty()) return run.RunScreenshot();
    if (o.benchFrames > 0) return run.RunBench();
    return backend.realTime() ? run.RunWindow() : run.RunHeadless();
}

} // namespace

bool Cli::Parse(const std::vector<std::string>& args, CliOptions& options, std::string& error) {
    return OptionTable::Parse(args, options, error);
}

int Cli::Run(const std::vector<std::string>& args, const std::string& exePath) {
    CliOptions o;
    std::string error;
    if (!Parse(args, o, error)) {
        _err << "zguard: " << error << "\n" << OptionTable::Usage();
        return 2;
    }
    if (o.help) {
        _out << OptionTable::Usage();
        return 0;
    }
    if (!o.command.empty()) return PrefsCommand::Run(o, _out, _err);
    return RunGame(o, exePath);
}

int Cli::RunGame(const CliOptions& given, const std::string& exePath) {
    std::string error;
    // Declared first, so that a replay's own folder outlives the store and the log in it.
    std::unique_ptr<DriverSession> session = DriverSession::For(given, _out, _err);
    if (session && !session->Prepare(error)) {
        _err << "zguard: " << error << "\n";
        return 2;
    }
    // A level benchmark starts in the level, on a store of its own unless it was given one.
    CliOptions benchLevel;
    std::unique_ptr<ThrowawayDataDir> throwaway;
    if (given.benchLevel > 0) {
        benchLevel = given;
        benchLevel.scene = "GameMission";
        if (benchLevel.dataDir.empty()) {
            throwaway = std::make_unique<ThrowawayDataDir>();
            if (throwaway->path().empty()) {
                _err << "zguard: cannot make a temporary data dir for --bench-level; give one with "
                        "--data-dir\n";
                return 2;
            }
            benchLevel.dataDir = throwaway->path();
        }
    }
    const CliOptions& o = session ? session->Options() : given.benchLevel > 0 ? benchLevel : given;
    Startup start(_out, _err);
    if (!start.Open(o, exePath,
                    [&session](std::string& why) { return !session || session->StoreOpened(why); }))
        return 2;
    if (o.benchLevel > 0) GameHooks::PrepareLevelRun(o.benchLevel);
    if (session && !session->Start(start.dataDir(), error)) {
        _err << "zguard: " << error << "\n";
        return 2;
    }

    int rc = 0;
    {
        EngineConfig config;
        config.assetsDir = start.assetsDir();
        config.seed = start.seed();
        Engine engine(config);
        // The backend comes before the scene: image effects ask for their support at Awake.
        // Declared after the engine, it goes first, while the engine it serves still exists.
        // A script's and the socket's stdout carry replies only.
        std::unique_ptr<Backend> backend =
            BackendFactory::Create(o, start.dataDir(), engine, session ? _err : _out, error);
        if (!backend) {
            _err << "zguard: " << error << "\n";
            return 1;
        }
        ConfigureAds(o, *backend, start.seed(), start.dataDir());
        if (session) session->UseAds(o.ads);
        const bool ready = (!session || session->BeforeScene(*backend, start.seed(), error)) &&
                           engine.LoadSceneNow(o.scene, error) &&
                           (o.squad == 0 || GameHooks::GrowSquad(engine, o.squad, error));
        if (ready) {
            GameRun run(o, engine, *backend, start.seed(), _out, _err);
            rc = RunMode(o, engine, *backend, session.get(), run);
        } else {
            _err << "zguard: " << error << "\n";
            rc = 2;
        }
    }
    sdk::Simulation::SetViewer(nullptr);
    return rc;
}

} // namespace zg
