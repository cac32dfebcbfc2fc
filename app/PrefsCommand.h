#pragma once
// PrefsCommand is `zguard prefs list | get KEY | set KEY VALUE`: it reads and
// changes the store of a data dir, for support and testing, beside a running
// game or without one. Values set are 32-bit integers; a listing shows any
// other kind of value as itself, never coerced. Exit codes: 0 done, 1 no such
// key, 2 a bad command, a store that cannot be opened or a write it refused.

#include "CliOptions.h"

#include <iosfwd>

namespace zg {

class PrefsCommand {
public:
    static int Run(const CliOptions& options, std::ostream& out, std::ostream& err);
};

} // namespace zg
