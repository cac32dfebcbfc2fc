#pragma once
// Cli is the zguard command line: it parses the arguments, runs the game or a
// store command, and returns the process exit code (0 success, 1 a key not
// found, 2 bad arguments or unreadable assets). Output goes to the given streams
// so that tests can run it in-process.

#include <iosfwd>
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
    std::string FindAssets(const CliOptions& o, const std::string& exePath);

    std::ostream& _out;
    std::ostream& _err;
};

} // namespace zg
