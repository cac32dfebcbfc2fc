#pragma once
// PlayerPrefs is the persistent store of string keys to 32-bit integers. It
// lives in <data dir>/prefs.sqlite3, table prefs(key TEXT PRIMARY KEY NOT NULL,
// value INTEGER NOT NULL), in WAL mode with synchronous NORMAL.
//
// Reads are served from an in-memory copy loaded at open. Refresh, which the
// engine calls at the start of every frame, asks SQLite's data_version whether
// another connection (the prefs command) has committed since, and reloads the
// copy if so. It asks at most once per 10 ms of wall time: every frame at 60
// frames per second, while a fast headless run does not pay for a question per
// simulated frame. Every SetInt is committed at once, in order, as its own
// autocommit upsert: a killed process loses nothing it wrote, and only a power
// cut can roll back the last commits; the file is never left corrupt. A write
// of the value the store already holds is not committed again.
//
// Opening tells the causes of failure apart, because only one of them may touch
// the file. A file that SQLite reports as not a database or malformed (or that
// fails a quick check) is renamed aside, never overwritten, with the journal
// files that belong to it, and a fresh store starts; not while a game runs on
// the data dir, though, since that game would go on writing into the renamed
// file (the prefs command then reports it instead). A store that another
// program keeps locked is waited for (BusyWaitSeconds) and then reported; a
// permission problem is reported with the path and the fix; neither renames
// anything. The game does not start on a store it cannot open: starting from
// the defaults would look to the player like lost progress.
//
// A store that can be read but not written (a read-only file) opens, and the
// game plays on from its values. Each write that cannot be committed is logged
// with its cause, and the first failure of a run of them says, once, that
// progress is not being saved; a later write that succeeds says it is saved
// again. The unsaved value stays in the in-memory copy so that the session is
// coherent (coins spent stay spent) until the copy is next reloaded.
//
// Other programs may leave rows the game never writes. A row without a key is
// skipped with one warning. A value held as text, real or blob, or an integer
// outside 32 bits, is kept as it is (All shows it so); GetInt of such a key
// returns the default and warns once per key.
//
// Without an open store, reads return their default and writes are dropped with
// an error line: the game goes on.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zg {

// A value as the database holds it; the game's own writes are always integers.
struct StoredValue {
    enum class Kind { Integer, Real, Text, Blob, Null };
    Kind kind = Kind::Integer;
    int64_t integer = 0;
    double real = 0;
    std::string bytes; // Text and Blob

    // The value GetInt may return: an integer that fits 32 bits, else nothing.
    std::optional<int32_t> AsInt() const;
};

class PlayerPrefs {
public:
    static constexpr int BusyWaitSeconds = 3;

    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetInt(const std::string& key, int32_t value);
    static bool HasKey(const std::string& key);

    // SetInt for callers that report the failure themselves: false with the
    // cause and the fix in error; nothing is logged.
    static bool TrySetInt(const std::string& key, int32_t value, std::string& error);

    // Prepares dataDir (see DataDir) and opens, creating as needed, the store in
    // it. False with one line naming the path and the fix in error when no store
    // can be used; the one-argument form logs that line instead.
    static bool Open(const std::string& dataDir, std::string& error);
    static bool Open(const std::string& dataDir);
    static void Close();
    static bool IsOpen();
    static std::string Path();

    // Reloads the in-memory copy if another connection has committed since the
    // last look, at most every 10 ms; the engine calls it once a frame.
    static void Refresh();

    // Every row with a key, sorted by key, as stored.
    static std::vector<std::pair<std::string, StoredValue>> All();
    static std::optional<StoredValue> Find(const std::string& key);

    // While set, each write is printed to out as "store KEY VALUE" and flushed
    // just before it is committed, so that whoever reads out knows every write
    // but the last one is on disk. Null stops it.
    static void TraceWrites(std::ostream* out);
};

} // namespace zg
