#pragma once
// Startup readies what a run of the game needs before its engine, in this
// order: the data dir (made, then locked: a second game on it stops before it
// could empty the first one's log), the log in it, the assets folder, the
// store, then the step the run adds once the store is open (a replay restores
// its store), the store's trace, the device language, the game's components,
// and the seed. A step that fails prints one line; the run then ends with exit
// code 2. The store closes, and its trace ends, when the Startup goes.

#include "CliOptions.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace zg {

class Startup {
public:
    Startup(std::ostream& out, std::ostream& err) : _out(out), _err(err) {}
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    // False once a step failed, its message printed. storeOpened, when given,
    // runs right after the store opens; false with the reason fails the start.
    bool Open(const CliOptions& options, const std::string& exePath,
              const std::function<bool(std::string& error)>& storeOpened);

    const std::string& dataDir() const { return _dataDir; }
    const std::string& assetsDir() const { return _assetsDir; }
    // --seed, or one from the clock.
    uint32_t seed() const { return _seed; }

    // The data dir the options ask for; empty, with the message printed, when
    // there is none to be had.
    static std::string ResolveDataDir(const CliOptions& options, std::ostream& err);

private:
    // Where the assets are: --assets, $ZGUARD_ASSETS, beside the binary, or in
    // the working directory; "assets" when none has a project.
    static std::string FindAssets(const CliOptions& options, const std::string& exePath);
    bool CheckAssets(const CliOptions& options);

    std::ostream& _out;
    std::ostream& _err;
    std::string _dataDir;
    std::string _assetsDir;
    uint32_t _seed = 0;
};

} // namespace zg
