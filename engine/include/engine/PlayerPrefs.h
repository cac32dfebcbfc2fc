#pragma once
// PlayerPrefs is the persistent store of string keys to 32-bit integers.
// It lives in <data dir>/prefs.sqlite3, table prefs(key TEXT PRIMARY KEY, value
// INTEGER NOT NULL), in WAL mode; every SetInt is its own durable commit, so a
// crash never loses a value that was written. Nothing is cached: every read asks
// the database. A file that is not a readable store is renamed aside (never
// overwritten), the error is logged with both names, and a fresh store starts.
// Without an open store, reads return their default and writes are dropped with
// an error line: the game goes on.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zg {

class PlayerPrefs {
public:
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetInt(const std::string& key, int32_t value);
    static bool HasKey(const std::string& key);

    // Opens (creating as needed) the store in dataDir. Returns false only when no
    // store could be opened at all, not even a fresh one.
    static bool Open(const std::string& dataDir);
    static void Close();
    static bool IsOpen();
    static std::string Path();
    static std::vector<std::pair<std::string, int32_t>> All();
};

// The data dir: the given one, else $XDG_DATA_HOME/zguard, else ~/.local/share/zguard.
std::string ResolveDataDir(const std::string& given);

} // namespace zg
