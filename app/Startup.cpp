/*
 * Brings up the data dir, the log, the assets and the store, each step relying on the ones before
 * it. Open stops at the first failure and leaves the earlier steps in place for the destructor or
 * the end of the run. Where the assets are is settled by the option first, then the environment,
 * then a search of likely folders.
 */
#include "Startup.h"

#include "GameHooks.h"
#include "Printable.h"

#include "engine/Application.h"
#include "engine/DataDir.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <vector>

namespace zg {

// The trace holds a pointer to the caller's stream, so it is dropped before the store closes. This
// also runs after an Open that failed.
Startup::~Startup() {
    PlayerPrefs::TraceWrites(nullptr);
    PlayerPrefs::Close();
}

std::string Startup::ResolveDataDir(const CliOptions& o, std::ostream& err) {
    std::string dir = DataDir::Resolve(o.dataDir);
    if (dir.empty())
        err << "zguard: no data dir: neither HOME nor XDG_DATA_HOME is set; set HOME or give a folder with "
               "--data-dir DIR\n";
    return dir;
}

bool Startup::Open(const CliOptions& o, const std::string& exePath,
                   const std::function<bool(std::string& error)>& storeOpened) {
    std::string error;
    _dataDir = ResolveDataDir(o, _err);
    if (_dataDir.empty()) return false;
    // The lock comes before the log: a second game must not empty the first one's log.
    if (!DataDir::Prepare(_dataDir, error) || !DataDir::Lock(_dataDir, error)) {
        _err << "zguard: " << error << "\n";
        return false;
    }
    Debug::Init((std::filesystem::path(_dataDir) / "zguard.log").string());
    _assetsDir = FindAssets(o, exePath);
    if (!CheckAssets(o)) return false;
    // One branch serves both failures: a store that did not open never reaches storeOpened, and
    // one that storeOpened turned down is closed again here.
    if (!PlayerPrefs::Open(_dataDir, error) || (storeOpened && !storeOpened(error))) {
        _err << "zguard: " << error << "\n";
        PlayerPrefs::Close();
        return false;
    }
    if (o.traceStore) PlayerPrefs::TraceWrites(&_out);
    Application::SetSystemLanguage(o.language.empty() ? Application::LanguageFromEnvironment()
                                                      : Application::ParseLanguage(o.language));
    GameHooks::RegisterComponents();
    // seedGiven decides, not the value, so a given seed of 0 counts. The clock's count is cut to
    // its low 32 bits.
    _seed = o.seedGiven ? o.seed
                        : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return true;
}

std::string Startup::FindAssets(const CliOptions& o, const std::string& exePath) {
    namespace fs = std::filesystem;
    if (!o.assetsDir.empty()) return o.assetsDir;
    if (const char* env = std::getenv("ZGUARD_ASSETS"); env && *env) return env;
    std::error_code ec;
    // Links are resolved, so the search starts from the real binary's folder. On failure the path
    // is empty, not an exception.
    fs::path exe = fs::weakly_canonical(fs::path(exePath), ec);
    fs::path dir = exe.parent_path();
    // Installed beside the binary, or run from a build folder inside the source tree.
    std::vector<fs::path> candidates = {dir / "assets", dir.parent_path() / "assets",
                                        dir.parent_path().parent_path() / "assets"};
    // A working directory that was deleted has no path; it is simply not a candidate.
    if (fs::path cwd = fs::current_path(ec); !ec) candidates.push_back(cwd / "assets");
    for (const fs::path& p : candidates)
        if (fs::exists(p / "project.json", ec)) return p.string();
    return "assets";
}

bool Startup::CheckAssets(const CliOptions& o) {
    std::error_code ec;
    std::filesystem::file_status project =
        std::filesystem::status(std::filesystem::path(_assetsDir) / "project.json", ec);
    // Tested before ec, which may be set for a missing file too; what is left for ec is, say, a
    // folder that may not be read.
    if (project.type() == std::filesystem::file_type::not_found) {
        if (o.assetsDir.empty())
            _err << "zguard: no assets folder found (looked for project.json); use --assets DIR\n";
        else
            _err << "zguard: assets folder " << Printable(_assetsDir) << " has no project.json\n";
        return false;
    }
    if (ec) {
        _err << "zguard: cannot use assets folder " << Printable(_assetsDir) << ": " << ec.message() << "\n";
        return false;
    }
    return true;
}

} // namespace zg
