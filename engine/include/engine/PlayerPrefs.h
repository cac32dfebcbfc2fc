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
// simulated frame. Every SetInt outside a Transaction is committed at once, in
// order, as its own autocommit upsert: a killed process loses nothing it
// wrote, and only a power cut can roll back the last commits; the file is never
// left corrupt. A write of the value the store already holds is not committed
// again.
//
// Writes that belong together (a purchase's price and what it bought) are made
// while a Transaction lives and committed in one SQLite transaction when the
// outermost one ends: the file holds all of them or none, even if the process
// dies in between. Every commit takes with it whatever earlier commits failed
// to save, so when saving works again (space freed, a lock let go) the file
// comes to hold the whole state the game plays from, never a part of it, such
// as the coins of a purchase without the soldier they paid for. The copy keeps
// the unsaved values over a reload, and Close makes a last try at saving them.
//
// Before each commit the store looks whether its file is still the one at the
// path (one stat call). One removed while the game runs is made again, said
// once, with every integer of the copy, which is all the game reads; one
// replaced by another store file is taken up, said once, as another program's
// commit would be, with the unsaved values written over it.
//
// Opening tells the causes of failure apart, because only one of them may touch
// the file. A file that SQLite reports as not a database or malformed (or that
// fails a quick check) is renamed aside, never overwritten, with the journal
// files that belong to it, and a fresh store starts; not while a game runs on
// the data dir, though, since that game would go on writing into the renamed
// file (the prefs command then reports it instead). Setting aside is done once,
// under a lock (SetAsideLock), by whichever process gets there first; the others
// open the fresh store it made. A store that another program keeps locked is
// waited for (BusyWaitSeconds) and then reported; a permission problem is
// reported with the path and the fix; neither renames anything. The game does
// not start on a store it cannot open: starting from the defaults would look to
// the player like lost progress.
//
// A store that can be read but not written (a read-only file) opens, and the
// game plays on from its values. Each commit that fails is logged with its cause
// and the values it held, and the first failure of a run of them says, once,
// that progress is not being saved; a later commit that succeeds says it is
// saved again. The unsaved values stay in the copy, so that the session is
// coherent (coins spent stay spent), until a commit saves them. TrySetInt, whose
// caller reports the failure, leaves nothing of a refused write behind.
//
// Other programs may leave rows the game never writes. A row without a key is
// skipped with one warning. A value held as text, real or blob, or an integer
// outside 32 bits, is kept as it is (All shows it so); GetInt of such a key
// returns the default and warns once per key.
//
// Without an open store, reads return their default and writes are dropped with
// an error line: the game goes on.
//
// A browser build serves this API from localStorage instead (BrowserPrefs);
// engine/src/store/ItemPrefs.h says what changes there.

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

    // While one lives, SetInt only changes the copy; the outermost one's end
    // commits every write made meanwhile at once, as one transaction, and
    // reports a failure as SetInt does.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
    };

    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetInt(const std::string& key, int32_t value);
    static bool HasKey(const std::string& key);

    // SetInt for callers that report the failure themselves, committed at once:
    // false with the cause and the fix in error, nothing logged, and the copy
    // as it was before the call.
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

    // While set, each commit is printed to out as one line, "store KEY VALUE"
    // followed by " KEY VALUE" for each further value it holds, and flushed just
    // before it is made, so that whoever reads out knows every line but the last
    // one is on disk, and the last one wholly or not at all. Null stops it.
    static void TraceWrites(std::ostream* out);
};

} // namespace zg
