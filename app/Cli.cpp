#include "Cli.h"

#include "DriverSession.h"

#include "autoplay/Autoplay.h"
#include "backends/headless/HeadlessBackend.h"
#include "backends/sdl/SdlBackend.h"
#include "driver/Driver.h"
#include "engine/Application.h"
#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"

#include "game/Scripts/Game/Mission/MissionPlayerControl.h"
#include "game/Scripts/Game/Mission/MissionSoldierAI.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/GameComponents.h"
#include "sdk/AdOverlay.h"
#include "sdk/AdsConfig.h"
#include "sdk/Simulation.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <ostream>
#include <utility>

namespace zg {
namespace {

bool ParseNumber(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

template <class T> bool ParseInteger(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && !s.empty();
}

const char* const kNoDataDir =
    "no data dir: neither HOME nor XDG_DATA_HOME is set; set HOME or give a folder with --data-dir DIR";

// Text from the store or the command line may come from any program: control
// bytes are shown as escapes and a long value is cut, so that a message or a
// listing stays one line.
std::string Printable(const std::string& text) {
    constexpr size_t kMax = 200;
    std::string out;
    for (size_t i = 0; i < text.size() && i < kMax; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f)
            out += fmt::format("\\x{:02x}", c);
        else
            out += static_cast<char>(c);
    }
    if (text.size() > kMax) out += "...";
    return out;
}

// A stored value as prefs list and prefs get show it: integers plainly, any
// other kind as itself, never coerced.
std::string Describe(const StoredValue& v) {
    switch (v.kind) {
    case StoredValue::Kind::Integer:
        if (v.AsInt()) return std::to_string(v.integer);
        return fmt::format("{} (integer outside 32 bits)", v.integer);
    case StoredValue::Kind::Real:
        return fmt::format("{} (real)", v.real);
    case StoredValue::Kind::Text:
        return fmt::format("'{}' (text)", Printable(v.bytes));
    case StoredValue::Kind::Blob: {
        std::string hex;
        for (size_t i = 0; i < v.bytes.size() && i < 32; ++i)
            hex += fmt::format("{:02x}", static_cast<unsigned char>(v.bytes[i]));
        return fmt::format("x'{}{}' (blob)", hex, v.bytes.size() > 32 ? "..." : "");
    }
    case StoredValue::Kind::Null:
        return "NULL (null)";
    }
    return "?";
}

// The process's resident memory now and at its peak, in megabytes (0 where
// the system does not say).
std::pair<double, double> ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    double now = 0, peak = 0;
    while (std::getline(status, line)) {
        double* into = line.rfind("VmRSS:", 0) == 0 ? &now : line.rfind("VmHWM:", 0) == 0 ? &peak : nullptr;
        if (into) *into = std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return {now, peak};
}

} // namespace

std::string Cli::Usage() {
    return "usage:\n"
           "  zguard [--headless] [--scene NAME] [--seconds N] [--seed S] [--data-dir DIR]\n"
           "         [--language CODE] [--assets DIR] [--window WxH] [--ads SETTINGS]\n"
           "  zguard --screenshot FILE [--scene NAME] [--seconds N] [--window WxH] ...\n"
           "  zguard --bench-frames N [--scene NAME] [--window WxH] ...\n"
           "  zguard --scene GameMission --squad N ...\n"
           "  zguard --script FILE | --driver PORT [--headless] [--record FILE] ...\n"
           "  zguard --replay FILE [--data-dir DIR]\n"
           "  zguard --autoplay N [--seed S] [--data-dir DIR] [--ads SETTINGS] [--stats] ...\n"
           "  zguard prefs list [--data-dir DIR]\n"
           "  zguard prefs get KEY [--data-dir DIR]\n"
           "  zguard prefs set KEY VALUE [--data-dir DIR]\n"
           "  zguard --help\n"
           "\n"
           "  --headless      run without a window: N seconds of simulated time at 60 frames\n"
           "                  per second, as fast as the machine allows (also what happens\n"
           "                  when there is no display)\n"
           "  --scene NAME    the scene to start in (GameGuard, GameMission)\n"
           "  --seconds N     how long a headless run or a screenshot's run lasts (default 5);\n"
           "                  with a window, quit after N seconds of real time\n"
           "  --seed S        the seed of every random choice; the same seed gives the same run\n"
           "  --data-dir DIR  where the store and the log live\n"
           "                  (default $XDG_DATA_HOME/zguard or ~/.local/share/zguard)\n"
           "  --language CODE device language: a locale such as zh_CN or en, or a number\n"
           "  --assets DIR    the game's assets folder\n"
           "  --window WxH    window size in pixels (default 540x960, portrait)\n"
           "  --screenshot FILE  run N seconds as --headless counts them, draw, write a PNG\n"
           "                  and exit; needs no display (SDL's offscreen driver)\n"
           "  --bench-frames N   draw N frames as fast as possible and print frame times\n"
           "  --squad N       in the level run, start with a squad of N soldiers, as if a\n"
           "                  gate had made them (for crowd tests and benchmarks)\n"
           "  --autoplay N    play N levels in a row headless, from the stored progress, as a\n"
           "                  player would: from home (the privacy notice answered, Play), a\n"
           "                  bot's finger steering the squad (the gate that leaves the bigger\n"
           "                  squad, round the obstacles), on through the result screen's\n"
           "                  restart. One line per level: level, road designs, largest squad,\n"
           "                  soldiers at the end, zombies killed/horde, won or lost, coins paid\n"
           "                  for kills + on the result screen, game seconds. The log goes to\n"
           "                  the data dir only. Exit 0 once the N levels are played, won or\n"
           "                  lost; 1 if the game got stuck\n"
           "  --stats         headless and --autoplay: print \"zguard: stats: ...\" (frames, objects\n"
           "                  in the running scene and kept across loads, resident memory now\n"
           "                  and at its peak) after the first frame and at the end, for long runs\n"
           "  --trace-store   print each write to the store as \"store KEY VALUE\" just before\n"
           "                  it is committed (for support and crash tests)\n"
           "  --ads SETTINGS  how the simulated ad networks behave, items separated by commas:\n"
           "                  none (nothing fills), fill[.unit|.placement][.interstitial|.rewarded]=0..1,\n"
           "                  latency=S (load time), placement=on|off (the second network runs),\n"
           "                  viewer=watch|leave|fail|never|player (what the player does with adverts),\n"
           "                  length=S (advert seconds, at most 90), leave=S (when leave closes it);\n"
           "                  e.g. --ads fill=1,latency=0.3,viewer=watch. Default headless:\n"
           "                  fill=1,latency=0.5,viewer=watch,length=5; in the window\n"
           "                  latency=1,viewer=player (the player decides in the advert's overlay)\n"
           "  --script FILE   run the automation driver's requests in FILE, one JSON object a\n"
           "                  line, printing one reply a line (docs/driver.md); exit 0 when all\n"
           "                  succeed, 1 at the first that fails, 2 for a malformed script\n"
           "  --driver PORT   serve the same requests on 127.0.0.1:PORT (0: any free port, shown\n"
           "                  on the first line); headless, time moves only when asked\n"
           "  --record FILE   record the input, each frame's length and the driver's changes\n"
           "  --replay FILE   play a recording back headless, from its seed and store, and\n"
           "                  check that it ends as the recorded run did (exit 1 if not)\n";
}

bool Cli::Parse(const std::vector<std::string>& args, CliOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            if (!ParseNumber(v, o.seconds) || !(o.seconds >= 0) || o.seconds > 1e7) {
                error = "--seconds needs a number of seconds, not \"" + Printable(v) + "\"";
                return false;
            }
            o.secondsGiven = true;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!ParseInteger(v, o.seed)) {
                error = "--seed needs a whole number from 0 to 4294967295, not \"" + Printable(v) + "\"";
                return false;
            }
            o.seedGiven = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
            if (o.dataDir.empty()) {
                error = "--data-dir needs a folder, not an empty name";
                return false;
            }
        } else if (a == "--ads") {
            if (!value(o.ads)) return false;
            sdk::AdsConfig check;
            std::string why;
            if (!check.Apply(o.ads, why)) {
                error = "--ads: " + why;
                return false;
            }
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--trace-store") {
            o.traceStore = true;
        } else if (a == "--language") {
            if (!value(o.language)) return false;
            if (Application::ParseLanguage(o.language) == SystemLanguage::Unknown) {
                error = "--language: unknown language \"" + Printable(o.language) + "\"";
                return false;
            }
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return false;
            if (o.assetsDir.empty()) {
                error = "--assets needs a folder, not an empty name";
                return false;
            }
        } else if (a == "--window") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            if (x == std::string::npos || !ParseInteger(v.substr(0, x), o.windowWidth) ||
                !ParseInteger(v.substr(x + 1), o.windowHeight) || o.windowWidth < 16 || o.windowHeight < 16 ||
                o.windowWidth > 8192 || o.windowHeight > 8192) {
                error = "--window needs a size such as 540x960 (16 to 8192 pixels a side), not \"" +
                        Printable(v) + "\"";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
            if (o.screenshot.empty()) {
                error = "--screenshot needs a file name";
                return false;
            }
        } else if (a == "--bench-frames") {
            if (!value(v)) return false;
            if (!ParseInteger(v, o.benchFrames) || o.benchFrames < 1 || o.benchFrames > 1000000) {
                error =
                    "--bench-frames needs a number of frames from 1 to 1000000, not \"" + Printable(v) + "\"";
                return false;
            }
        } else if (a == "--squad") {
            if (!value(v)) return false;
            if (!ParseInteger(v, o.squad) || o.squad < 1 || o.squad > 1000000) {
                error = "--squad needs a number of soldiers from 1 to 1000000, not \"" + Printable(v) + "\"";
                return false;
            }
        } else if (a == "--script" || a == "--record" || a == "--replay") {
            std::string& file = a == "--script" ? o.script : a == "--record" ? o.record : o.replay;
            if (!value(file)) return false;
            if (file.empty()) {
                error = a + " needs a file name";
                return false;
            }
        } else if (a == "--driver") {
            if (!value(v)) return false;
            if (!ParseInteger(v, o.driverPort) || o.driverPort < 0 || o.driverPort > 65535) {
                error = "--driver needs a port from 0 to 65535 (0 picks a free one), not \"" + v + "\"";
                return false;
            }
        } else if (a == "--autoplay") {
            if (!value(v)) return false;
            if (!ParseInteger(v, o.autoplay) || o.autoplay < 1 || o.autoplay > 100000) {
                error = "--autoplay needs a number of levels from 1 to 100000, not \"" + Printable(v) + "\"";
                return false;
            }
        } else if (a.rfind("--", 0) == 0) {
            error = "unknown option " + Printable(a);
            return false;
        } else {
            o.command.push_back(a);
        }
    }
    if (!o.command.empty() && o.command[0] != "prefs") {
        error = "unknown command \"" + Printable(o.command[0]) + "\"";
        return false;
    }
    if (o.headless && (!o.screenshot.empty() || o.benchFrames > 0)) {
        error = std::string(o.screenshot.empty() ? "--bench-frames" : "--screenshot") +
                " draws pictures; it cannot be combined with --headless";
        return false;
    }
    if (!o.screenshot.empty() && o.benchFrames > 0) {
        error = "use --screenshot or --bench-frames, not both";
        return false;
    }
    const bool driven = !o.script.empty() || o.driverPort >= 0 || !o.record.empty() || !o.replay.empty();
    if (driven && (!o.screenshot.empty() || o.benchFrames > 0)) {
        error = std::string(o.screenshot.empty() ? "--bench-frames" : "--screenshot") +
                " cannot be combined with --script, --driver, --record or --replay";
        return false;
    }
    if (!o.script.empty() && o.driverPort >= 0) {
        error = "use --script or --driver, not both";
        return false;
    }
    if (!o.replay.empty() && (!o.script.empty() || o.driverPort >= 0 || !o.record.empty() || o.seedGiven ||
                              o.scene != "GameGuard")) {
        error = "--replay takes its seed, scene and store from the recording; it runs alone";
        return false;
    }
    if (o.autoplay > 0 &&
        (driven || !o.screenshot.empty() || o.benchFrames > 0 || o.secondsGiven || o.scene != "GameGuard")) {
        error = "--autoplay starts at home and plays until its levels are done; it takes no --scene, "
                "--seconds, --screenshot, --bench-frames or driver options";
        return false;
    }
    return true;
}

int Cli::Run(const std::vector<std::string>& args, const std::string& exePath) {
    CliOptions o;
    std::string error;
    if (!Parse(args, o, error)) {
        _err << "zguard: " << error << "\n" << Usage();
        return 2;
    }
    if (o.help) {
        _out << Usage();
        return 0;
    }
    if (!o.command.empty()) return RunPrefs(o);
    return RunGame(o, exePath);
}

int Cli::RunPrefs(const CliOptions& o) {
    const std::vector<std::string>& c = o.command;
    const std::string verb = c.size() > 1 ? c[1] : "";
    size_t want = verb == "list" ? 2 : verb == "get" ? 3 : verb == "set" ? 4 : 0;
    if (want == 0 || c.size() != want) {
        _err << "zguard: prefs needs list, get KEY or set KEY VALUE\n" << Usage();
        return 2;
    }
    int32_t value = 0;
    if (verb == "set" && !ParseInteger(c[3], value)) {
        _err << "zguard: prefs set: \"" << Printable(c[3])
             << "\" is not a 32-bit integer; nothing was changed\n";
        return 2;
    }
    if ((verb == "get" || verb == "set") && c[2].empty()) {
        _err << "zguard: prefs: the key must not be empty\n";
        return 2;
    }
    Debug::SetConsole(true);
    std::string dir = DataDir::Resolve(o.dataDir);
    std::string error;
    if (dir.empty()) {
        _err << "zguard: " << kNoDataDir << "\n";
        return 2;
    }
    if (!PlayerPrefs::Open(dir, error)) {
        _err << "zguard: " << error << "\n";
        return 2;
    }
    int rc = 0;
    if (verb == "list") {
        for (const auto& [key, v] : PlayerPrefs::All())
            _out << Printable(key) << " " << Describe(v) << "\n";
    } else if (verb == "get") {
        if (std::optional<StoredValue> v = PlayerPrefs::Find(c[2])) {
            _out << Describe(*v) << "\n";
        } else {
            _err << "zguard: no key \"" << Printable(c[2]) << "\" in " << PlayerPrefs::Path() << "\n";
            rc = 1;
        }
    } else if (!PlayerPrefs::TrySetInt(c[2], value, error)) {
        _err << "zguard: prefs set: " << error << "\n";
        rc = 2;
    }
    PlayerPrefs::Close();
    return rc;
}

std::string Cli::FindAssets(const CliOptions& o, const std::string& exePath) {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    if (!o.assetsDir.empty()) return o.assetsDir;
    if (const char* env = std::getenv("ZGUARD_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(exePath), ec);
    fs::path dir = exe.parent_path();
    // Installed beside the binary, or run from a build folder inside the source tree.
    candidates = {dir / "assets", dir.parent_path() / "assets", dir.parent_path().parent_path() / "assets"};
    // A working directory that was deleted has no path; it is simply not a candidate.
    if (fs::path cwd = fs::current_path(ec); !ec) candidates.push_back(cwd / "assets");
    for (const fs::path& p : candidates)
        if (fs::exists(p / "project.json", ec)) return p.string();
    return "assets";
}

int Cli::RunGame(const CliOptions& given, const std::string& exePath) {
    std::string error;
    // Declared first, so that a replay's own folder outlives the store and the log in it.
    std::unique_ptr<DriverSession> session = DriverSession::For(given, _out, _err);
    if (session && !session->Prepare(error)) {
        _err << "zguard: " << error << "\n";
        return 2;
    }
    const CliOptions& o = session ? session->Options() : given;
    std::string dataDir = DataDir::Resolve(o.dataDir);
    if (dataDir.empty()) {
        _err << "zguard: " << kNoDataDir << "\n";
        return 2;
    }
    // The lock comes before the log: a second game must not empty the first one's log.
    if (!DataDir::Prepare(dataDir, error) || !DataDir::Lock(dataDir, error)) {
        _err << "zguard: " << error << "\n";
        return 2;
    }
    Debug::Init((std::filesystem::path(dataDir) / "zguard.log").string());

    std::string assets = FindAssets(o, exePath);
    std::error_code ec;
    std::filesystem::file_status project =
        std::filesystem::status(std::filesystem::path(assets) / "project.json", ec);
    if (project.type() == std::filesystem::file_type::not_found) {
        if (o.assetsDir.empty())
            _err << "zguard: no assets folder found (looked for project.json); use --assets DIR\n";
        else
            _err << "zguard: assets folder " << Printable(assets) << " has no project.json\n";
        return 2;
    }
    if (ec) {
        _err << "zguard: cannot use assets folder " << Printable(assets) << ": " << ec.message() << "\n";
        return 2;
    }
    if (!PlayerPrefs::Open(dataDir, error) || (session && !session->StoreOpened(error))) {
        _err << "zguard: " << error << "\n";
        PlayerPrefs::Close();
        return 2;
    }
    if (o.traceStore) PlayerPrefs::TraceWrites(&_out);
    Application::SetSystemLanguage(o.language.empty() ? Application::LanguageFromEnvironment()
                                                      : Application::ParseLanguage(o.language));
    RegisterAllComponents();

    uint32_t seed = o.seedGiven
                        ? o.seed
                        : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    int rc = 0;
    {
        EngineConfig config;
        config.assetsDir = assets;
        config.seed = seed;
        Engine engine(config);
        // The window comes before the scene: image effects ask for their support at Awake.
        // Declared after the engine, it goes first, while the engine it serves still exists.
        std::unique_ptr<SdlBackend> window;
        const bool pictures = !o.screenshot.empty() || o.benchFrames > 0;
        if (!o.headless && o.autoplay == 0) {
            SdlOptions so;
            so.width = o.windowWidth;
            so.height = o.windowHeight;
            so.visible = !pictures;
            so.sound = !pictures;
            so.offscreenFallback = pictures;
            std::string why;
            window = SdlBackend::Create(engine, so, why);
            if (!window && pictures) {
                _err << "zguard: cannot draw: " << why << "\n";
                rc = 1;
            } else if (!window) {
                // A script's and the socket's stdout carry replies only.
                (session ? _err : _out) << "zguard: no display (" << why << "); running headless\n";
            }
        }
        // Before the scene: its facade starts the networks, which read this.
        sdk::AdsConfig ads = window ? sdk::AdsConfig::Window() : sdk::AdsConfig::Headless();
        if (!o.ads.empty()) ads.Apply(o.ads, error);
        ads.seed = seed;
        sdk::Simulation::Configure(ads);
        sdk::Simulation::SetDataDir(dataDir);
        // Headless too: the adverts are laid out as in a window, for the driver to see and press.
        sdk::Simulation::SetViewer(std::make_shared<sdk::AdOverlay>());
        if (session) {
            // The driver's `ads` command changes the running networks' behaviour
            // from the next load or show, as --ads set it at start.
            driver::DriverOptions driverOptions;
            driverOptions.ads = [](const driver::Json& request, driver::Json& result, std::string& why) {
                if (!request.contains("value") || !request["value"].is_string()) {
                    why = "ads needs a \"value\" of settings, such as \"fill=0,viewer=leave\"";
                    return false;
                }
                sdk::AdsConfig config = sdk::Simulation::Ads();
                if (!config.Apply(request["value"].get<std::string>(), why)) return false;
                sdk::Simulation::Configure(config);
                result = request["value"];
                return true;
            };
            session->SetAds(o.ads, std::move(driverOptions));
        }
        if (rc == 0 && session && !session->BeforeScene(engine, seed, error)) {
            _err << "zguard: " << error << "\n";
            rc = 2;
        } else if (rc == 0 && !engine.LoadSceneNow(o.scene, error)) {
            _err << "zguard: " << error << "\n";
            rc = 2;
        } else if (rc == 0 && o.squad > 0 && !GrowSquad(o, engine)) {
            rc = 2;
        } else if (rc == 0 && session) {
            const auto start = std::chrono::steady_clock::now();
            rc = session->Run(engine, window.get());
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (o.script.empty()) PrintSummary(engine, Time::frameCount(), wall, seed);
        } else if (rc == 0 && o.autoplay > 0) {
            HeadlessBackend backend(engine);
            // Its lines are the output; the game's own log would drown them.
            Debug::SetConsole(false);
            if (o.stats) PrintStats(engine, backend.frames());
            rc = Autoplay(engine, backend).Run(o.autoplay, _out, _err);
            if (o.stats) PrintStats(engine, backend.frames());
            Debug::SetConsole(true);
            if (!engine.lastLoadError().empty()) {
                _err << "zguard: " << engine.lastLoadError() << "\n";
                rc = 2;
            }
        } else if (rc == 0 && window) {
            rc = RunWindow(o, engine, *window, seed);
        } else if (rc == 0) {
            HeadlessBackend backend(engine);
            auto start = std::chrono::steady_clock::now();
            if (o.stats) {
                // The same frames as without: the first, the line, then the rest.
                const int64_t frames = std::llround(o.seconds / HeadlessBackend::FrameSeconds);
                backend.Step(frames > 0 ? 1 : 0);
                PrintStats(engine, backend.frames());
                backend.Step(static_cast<int>(std::max<int64_t>(frames - 1, 0)));
                PrintStats(engine, backend.frames());
            } else {
                backend.RunSeconds(o.seconds);
            }
            double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!engine.lastLoadError().empty()) {
                _err << "zguard: " << engine.lastLoadError() << "\n";
                rc = 2;
            }
            PrintSummary(engine, backend.frames(), wall, seed);
        }
    }
    sdk::Simulation::SetViewer(nullptr);
    PlayerPrefs::TraceWrites(nullptr);
    PlayerPrefs::Close();
    return rc;
}

int Cli::RunWindow(const CliOptions& o, Engine& engine, SdlBackend& backend, uint32_t seed) {
    auto start = std::chrono::steady_clock::now();
    int rc = 0;
    if (!o.screenshot.empty()) {
        // At least one frame, so that there is a picture.
        backend.Step(std::max(1, static_cast<int>(std::llround(o.seconds / SdlBackend::FrameSeconds))));
        std::string error;
        if (!backend.SaveScreenshot(o.screenshot, error)) {
            _err << "zguard: " << error << "\n";
            rc = 1;
        } else {
            _out << "zguard: screenshot " << o.screenshot << " (" << o.windowWidth << "x" << o.windowHeight
                 << ", " << backend.videoDriver() << ")\n";
        }
    } else if (o.benchFrames > 0) {
        std::vector<double> times; // milliseconds
        for (int i = 0; i < o.benchFrames && !backend.quitRequested(); ++i) {
            const auto begun = std::chrono::steady_clock::now();
            backend.Step(1, true);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count());
        }
        double mean = 0, median = 0, p95 = 0, min = 0, max = 0;
        if (!times.empty()) {
            mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
            std::sort(times.begin(), times.end());
            min = times.front();
            max = times.back();
            median = times[times.size() / 2];
            p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
        }
        _out << fmt::format("zguard: bench: {} frames at {}x{}, {} meshes in {} draw calls: mean {:.2f} ms, "
                            "median {:.2f} ms, p95 {:.2f} ms, min {:.2f} ms, max {:.2f} ms ({}; {})\n",
                            times.size(), o.windowWidth, o.windowHeight, backend.instances(),
                            backend.drawCalls(), mean, median, p95, min, max, backend.rendererName(),
                            backend.videoDriver());
    } else {
        backend.Run(o.secondsGiven ? o.seconds : 0.0);
    }
    if (!engine.lastLoadError().empty()) {
        _err << "zguard: " << engine.lastLoadError() << "\n";
        rc = 2;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PrintSummary(engine, backend.frames(), wall, seed);
    return rc;
}

bool Cli::GrowSquad(const CliOptions& o, Engine& engine) {
    // A frame of no time runs the scene's Starts, which make the starting squad.
    engine.Tick(0.f);
    MissionPlayerControl* control = MissionPlayerControl::Inst.Get();
    Transform* first = control ? control->GetSoldier() : nullptr;
    MissionSoldierAI* soldier = first ? first->gameObject().GetComponent<MissionSoldierAI>() : nullptr;
    if (!soldier) {
        _err << "zguard: --squad needs a level run with a squad (--scene GameMission)\n";
        return false;
    }
    soldier->AddSoldiers(o.squad - control->GetSoldierParent()->childCount());
    return true;
}

void Cli::PrintStats(Engine& engine, int64_t frames) {
    const std::pair<double, double> resident = ResidentMegabytes();
    _out << fmt::format(
                "zguard: stats: {} frames, {} objects in {}, {} kept, resident {:.1f} MB (peak {:.1f} MB)\n",
                frames, engine.activeScene().objectCount(), engine.activeScene().name(),
                engine.persistentScene().objectCount(), resident.first, resident.second)
         << std::flush;
}

void Cli::PrintSummary(Engine& engine, int64_t frames, double wallSeconds, uint32_t seed) {
    const std::pair<double, double> resident = ResidentMegabytes();
    _out << "zguard: " << engine.activeScene().name() << ": " << frames << " frames, "
         << fmt::format("{:.1f}", Time::time()) << " s game time in " << fmt::format("{:.2f}", wallSeconds)
         << " s, " << engine.activeScene().objectCount() << " objects, " << GameUI::GetCoin()
         << " coins, seed " << seed
         << fmt::format(", {} kept objects, resident {:.1f} MB (peak {:.1f} MB)",
                        engine.persistentScene().objectCount(), resident.first, resident.second)
         << "\n";
}

} // namespace zg
