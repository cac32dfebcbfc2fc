#pragma once
// DataDir is the folder that holds the store and the log: the one given with
// --data-dir, else $XDG_DATA_HOME/zguard, else ~/.local/share/zguard.
//
// Prepare creates the folder when it is missing and checks that the game may
// read, write and enter it. Every failure is one line that names the real cause
// (a file where the folder should be, a parent that cannot be written, a folder
// without permission, a read-only file system, a relative path in a working
// directory that was deleted) with the path and, when there is one, the fix.
// Nothing here throws.
//
// Lock keeps a second game off the same folder: an advisory lock (flock) on
// zguard.lock in the folder, which holds the owner's process id for the
// message the second game prints. The lock belongs to the process, not to an
// engine: taking it again for the same folder succeeds at once, and it is held
// until the process ends, so that a killed game frees it too. The prefs command
// never takes it: it may run beside a game.

#include <string>

namespace zg {

class DataDir {
public:
    // The folder for given: given itself, else from XDG_DATA_HOME (when absolute)
    // or HOME. Empty when given is empty and neither variable is set.
    static std::string Resolve(const std::string& given);
    static bool Prepare(const std::string& dir, std::string& error);
    static bool Lock(const std::string& dir, std::string& error);
    // True when another process holds the lock on dir: a game is running there.
    static bool InUse(const std::string& dir);
};

} // namespace zg
