#pragma once
// Cli is the zguard command line: it parses the arguments (OptionTable), then
// runs the store command or the game, and returns the process exit code (0
// success, 1 a key not found, a picture that could not be made or an autoplay
// that got stuck, 2 bad arguments, unreadable assets, or a data dir or store
// that cannot be used, which includes a write the store refused and a second
// game on the same data dir). A game run starts up (Startup), makes its
// backend (BackendFactory), sets up the ad networks, loads its scene, and
// hands over to one run mode: the driver's (DriverSession) or one of GameRun's.
// Output goes to the given streams so that tests can run it in-process.

#include "CliOptions.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace zg {

class Cli {
public:
    Cli(std::ostream& out, std::ostream& err) : _out(out), _err(err) {}
    int Run(const std::vector<std::string>& args, const std::string& exePath);

    // Parses args into options, as Run does; false with a message in error.
    static bool Parse(const std::vector<std::string>& args, CliOptions& options, std::string& error);

private:
    int RunGame(const CliOptions& options, const std::string& exePath);

    std::ostream& _out;
    std::ostream& _err;
};

} // namespace zg
