#include "Cli.h"

#include "backends/headless/HeadlessBackend.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"

#include "Scripts/Game/UI/GameUI.h"
#include "Scripts/GameComponents.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>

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

} // namespace

std::string Cli::Usage() {
    return "usage:\n"
           "  zguard [--headless] [--scene NAME] [--seconds N] [--seed S] [--data-dir DIR]\n"
           "         [--language CODE] [--assets DIR]\n"
           "  zguard prefs list [--data-dir DIR]\n"
           "  zguard prefs get KEY [--data-dir DIR]\n"
           "  zguard prefs set KEY VALUE [--data-dir DIR]\n"
           "  zguard --help\n"
           "\n"
           "  --headless      run without a window: N seconds of simulated time at 60 frames\n"
           "                  per second, as fast as the machine allows\n"
           "  --scene NAME    the scene to start in (GameGuard, GameMission)\n"
           "  --seconds N     how long a headless run lasts (default 5)\n"
           "  --seed S        the seed of every random choice; the same seed gives the same run\n"
           "  --data-dir DIR  where the store and the log live\n"
           "                  (default $XDG_DATA_HOME/zguard or ~/.local/share/zguard)\n"
           "  --language CODE device language: a locale such as zh_CN or en, or a number\n"
           "  --assets DIR    the game's assets folder\n";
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
                error = "--seconds needs a number of seconds, not \"" + v + "\"";
                return false;
            }
            o.secondsGiven = true;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!ParseInteger(v, o.seed)) {
                error = "--seed needs a whole number from 0 to 4294967295, not \"" + v + "\"";
                return false;
            }
            o.seedGiven = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--language") {
            if (!value(o.language)) return false;
            if (Application::ParseLanguage(o.language) == SystemLanguage::Unknown) {
                error = "--language: unknown language \"" + o.language + "\"";
                return false;
            }
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return false;
        } else if (a.rfind("--", 0) == 0) {
            error = "unknown option " + a;
            return false;
        } else {
            o.command.push_back(a);
        }
    }
    if (!o.command.empty() && o.command[0] != "prefs") {
        error = "unknown command \"" + o.command[0] + "\"";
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
        _err << "zguard: prefs set: \"" << c[3] << "\" is not a 32-bit integer; nothing was changed\n";
        return 2;
    }
    if ((verb == "get" || verb == "set") && c[2].empty()) {
        _err << "zguard: prefs: the key must not be empty\n";
        return 2;
    }
    Debug::SetConsole(true);
    std::string dir = ResolveDataDir(o.dataDir);
    if (!PlayerPrefs::Open(dir)) {
        _err << "zguard: cannot open the store in " << dir << "\n";
        return 2;
    }
    int rc = 0;
    if (verb == "list") {
        for (const auto& [key, v] : PlayerPrefs::All()) _out << key << " " << v << "\n";
    } else if (verb == "get") {
        if (PlayerPrefs::HasKey(c[2])) {
            _out << PlayerPrefs::GetInt(c[2]) << "\n";
        } else {
            _err << "zguard: no key \"" << c[2] << "\" in " << PlayerPrefs::Path() << "\n";
            rc = 1;
        }
    } else {
        PlayerPrefs::SetInt(c[2], value);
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
    candidates = {dir / "assets", dir.parent_path() / "assets", dir.parent_path().parent_path() / "assets",
                  fs::current_path() / "assets"};
    for (const fs::path& p : candidates)
        if (fs::exists(p / "project.json", ec)) return p.string();
    return "assets";
}

int Cli::RunGame(const CliOptions& o, const std::string& exePath) {
    std::string dataDir = ResolveDataDir(o.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    Debug::Init((std::filesystem::path(dataDir) / "zguard.log").string());
    if (!o.headless) _out << "zguard: no window backend in this build; running headless\n";

    std::string assets = FindAssets(o, exePath);
    if (!std::filesystem::exists(std::filesystem::path(assets) / "project.json")) {
        _err << "zguard: no assets folder found (looked for project.json); use --assets DIR\n";
        return 2;
    }
    if (!PlayerPrefs::Open(dataDir)) {
        _err << "zguard: cannot open the store in " << dataDir << "\n";
        return 2;
    }
    Application::SetSystemLanguage(o.language.empty() ? Application::LanguageFromEnvironment()
                                                       : Application::ParseLanguage(o.language));
    RegisterAllComponents();

    uint32_t seed = o.seedGiven ? o.seed
                                : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    int rc = 0;
    {
        EngineConfig config;
        config.assetsDir = assets;
        config.seed = seed;
        Engine engine(config);
        std::string error;
        if (!engine.LoadSceneNow(o.scene, error)) {
            _err << "zguard: " << error << "\n";
            rc = 2;
        } else {
            HeadlessBackend backend(engine);
            auto start = std::chrono::steady_clock::now();
            backend.RunSeconds(o.seconds);
            double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!engine.lastLoadError().empty()) {
                _err << "zguard: " << engine.lastLoadError() << "\n";
                rc = 2;
            }
            _out << "zguard: " << engine.activeScene().name() << ": " << backend.frames() << " frames, "
                 << fmt::format("{:.1f}", Time::time()) << " s game time in " << fmt::format("{:.2f}", wall)
                 << " s, " << engine.activeScene().objectCount() << " objects, " << GameUI::GetCoin()
                 << " coins, seed " << seed << "\n";
        }
    }
    PlayerPrefs::Close();
    return rc;
}

} // namespace zg
