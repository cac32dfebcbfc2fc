#pragma once
// BackendFactory is the one place of the app that names a backend: it makes
// the one the command line asks for and starts it, before the first scene
// loads. --headless and --autoplay run headless; anything else opens a
// window, hidden and silent for pictures (--screenshot, --bench-frames), which
// then fall back to SDL's offscreen driver when there is no display. A window
// that cannot open otherwise is reported in one line and the game runs
// headless instead. Everything else in the app runs the game through Backend.

#include "CliOptions.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace zg {

class Backend;
class Engine;

class BackendFactory {
public:
    // The started backend; null, with the reason in error, only when pictures
    // were asked for and nothing can draw them. The no-display notice goes to notices.
    // A window's place is remembered in dataDir.
    static std::unique_ptr<Backend> Create(const CliOptions& options, const std::string& dataDir,
                                           Engine& engine, std::ostream& notices, std::string& error);
};

} // namespace zg
