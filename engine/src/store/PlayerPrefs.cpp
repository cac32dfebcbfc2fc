#include "engine/PlayerPrefs.h"

#include "engine/DataDir.h"
#include "engine/Log.h"

#include "store/PermissionFix.h"
#include "store/SetAsideLock.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <ostream>
#include <system_error>
#include <thread>
#include <unordered_map>

#include <sys/stat.h>
#include <unistd.h>

namespace zg {
namespace {

using Clock = std::chrono::steady_clock;

struct Entry {
    StoredValue value;
    bool saved = true;   // the database holds value, as far as this connection knows
    bool warned = false; // GetInt has said this is not an integer
};

// data_version costs two file-lock system calls; a fast headless run would pay
// them for every simulated frame, while a frame at 60 per second takes longer
// than this and is checked every time.
constexpr std::chrono::milliseconds kCheckEvery{10};

// Which file a path names, to tell whether it is still the one opened.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> IdOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

constexpr std::array<const char*, 2> kJournals{"-wal", "-shm"};

struct Store {
    sqlite3* db = nullptr; // null while open only when the file went and could not be made again
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* version = nullptr;
    std::string path;
    // The files db has open, to notice them removed or replaced; unknown, nothing is noticed.
    std::optional<FileId> file;
    std::array<std::optional<FileId>, kJournals.size()> journals;
    int64_t dataVersion = 0;
    Clock::time_point nextCheck{};
    std::unordered_map<std::string, Entry> values;
    std::vector<std::string> unsaved; // keys whose entry is not saved, in the order first written
    bool open = false;
    bool keylessSaid = false;
    bool notSaving = false; // the last commit failed and that has been said
    bool reloadFailed = false;
    bool goneSaid = false; // the file went, that has been said, and it is not made again yet

    void CloseConnection() {
        sqlite3_finalize(set);
        sqlite3_finalize(version);
        if (db) sqlite3_close(db);
        set = version = nullptr;
        db = nullptr;
    }
    // The connection of other, which gives it up.
    void TakeConnection(Store& other) {
        CloseConnection();
        std::swap(db, other.db);
        std::swap(set, other.set);
        std::swap(version, other.version);
        file = other.file;
        journals = other.journals;
        dataVersion = other.dataVersion;
    }
    void Reset() {
        CloseConnection();
        values.clear();
        unsaved.clear();
        path.clear();
        open = keylessSaid = notSaving = reloadFailed = goneSaid = false;
    }
};

Store g_store;
std::ostream* g_trace = nullptr;
int g_transactions = 0; // Transactions alive

bool IsBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsDamaged(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Clock::time_point Deadline() {
    return Clock::now() + std::chrono::seconds(PlayerPrefs::BusyWaitSeconds);
}

void Pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

struct Outcome {
    int rc = SQLITE_OK;
    int sysErrno = 0;
    std::string message;
    std::string firstRow; // first column of the first row, for pragmas that answer
};

Outcome Failed(sqlite3* db, int rc) {
    return {rc, sqlite3_system_errno(db), sqlite3_errmsg(db), {}};
}

// One statement run to its end. The busy timeout covers most waits, but where
// waiting could deadlock (two connections upgrading their read locks, as when
// several processes switch a new file to WAL at once) SQLite answers BUSY at
// once; those are retried here until the deadline.
Outcome Run(sqlite3* db, const char* sql, Clock::time_point deadline) {
    for (;;) {
        Outcome out;
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        while (rc == SQLITE_OK) {
            int step = sqlite3_step(s);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) {
                rc = step;
            } else if (out.firstRow.empty() && sqlite3_column_text(s, 0)) {
                out.firstRow = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            }
        }
        if (rc != SQLITE_OK) out = Failed(db, rc);
        sqlite3_finalize(s);
        if (!IsBusy(out.rc) || Clock::now() >= deadline) return out;
        Pause();
    }
}

std::string ColumnBytes(sqlite3_stmt* s, int column) {
    const void* p = sqlite3_column_type(s, column) == SQLITE_BLOB ? sqlite3_column_blob(s, column)
                                                                  : sqlite3_column_text(s, column);
    int n = sqlite3_column_bytes(s, column);
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

StoredValue ColumnValue(sqlite3_stmt* s, int column) {
    StoredValue v;
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
        v.integer = sqlite3_column_int64(s, column);
        break;
    case SQLITE_FLOAT:
        v.kind = StoredValue::Kind::Real;
        v.real = sqlite3_column_double(s, column);
        break;
    case SQLITE_TEXT:
        v.kind = StoredValue::Kind::Text;
        v.bytes = ColumnBytes(s, column);
        break;
    case SQLITE_BLOB:
        v.kind = StoredValue::Kind::Blob;
        v.bytes = ColumnBytes(s, column);
        break;
    default:
        v.kind = StoredValue::Kind::Null;
        break;
    }
    return v;
}

// Reads data_version and every row in one read transaction, so that the copy
// and the version it is stamped with belong together.
Outcome LoadOnce(Store& st) {
    Outcome out = Run(st.db, "BEGIN", Clock::now());
    if (out.rc != SQLITE_OK) return out;
    std::unordered_map<std::string, Entry> values;
    int keyless = 0;
    int rc = sqlite3_step(st.version);
    int64_t version = rc == SQLITE_ROW ? sqlite3_column_int64(st.version, 0) : 0;
    sqlite3_reset(st.version);
    sqlite3_stmt* s = nullptr;
    if (rc == SQLITE_ROW) rc = sqlite3_prepare_v2(st.db, "SELECT key, value FROM prefs", -1, &s, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(s);
        if (rc != SQLITE_ROW) break;
        if (sqlite3_column_type(s, 0) == SQLITE_NULL) {
            ++keyless;
            continue;
        }
        values[ColumnBytes(s, 0)].value = ColumnValue(s, 1);
    }
    if (rc != SQLITE_DONE) out = Failed(st.db, rc);
    sqlite3_finalize(s);
    sqlite3_exec(st.db, out.rc == SQLITE_OK ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    if (out.rc != SQLITE_OK) return out;
    // What the game wrote and could not save is newer than any file.
    for (const std::string& key : st.unsaved)
        values[key] = st.values[key];
    st.values.swap(values);
    st.dataVersion = version;
    if (keyless > 0 && !st.keylessSaid) {
        st.keylessSaid = true;
        Debug::LogWarning("store {0}: skipped {1} row(s) without a key", st.path, keyless);
    }
    return out;
}

Outcome Load(Store& st, Clock::time_point deadline) {
    for (;;) {
        Outcome out = LoadOnce(st);
        if (!IsBusy(out.rc) || Clock::now() >= deadline) return out;
        Pause();
    }
}

// Opens path and checks that it really is a store; on failure the handle is closed.
Outcome TryOpen(const std::string& path, Store& st) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Outcome out = db ? Failed(db, sqlite3_extended_errcode(db)) : Outcome{rc, 0, sqlite3_errstr(rc), {}};
        sqlite3_close(db);
        return out;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, PlayerPrefs::BusyWaitSeconds * 1000);
    st.db = db;
    st.path = path;
    Clock::time_point deadline = Deadline();
    Outcome out;
    for (const char* sql :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)"}) {
        out = Run(db, sql, deadline);
        if (out.rc != SQLITE_OK) break;
    }
    if (out.rc == SQLITE_OK) {
        // A damaged page may only show when it is read.
        out = Run(db, "PRAGMA quick_check", deadline);
        if (out.rc == SQLITE_OK && out.firstRow != "ok") out = {SQLITE_CORRUPT, 0, out.firstRow, {}};
    }
    if (out.rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(db,
                                "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                -1, &st.set, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &st.version, nullptr);
        out = rc == SQLITE_OK ? Load(st, deadline) : Failed(db, rc);
    }
    // In WAL mode both journal files exist from the first read on, for as long as the connection is open.
    if (out.rc == SQLITE_OK) {
        st.file = IdOf(path);
        for (size_t i = 0; i < kJournals.size(); ++i)
            st.journals[i] = IdOf(path + kJournals[i]);
    }
    st.open = out.rc == SQLITE_OK;
    if (out.rc != SQLITE_OK) st.Reset();
    return out;
}

// The store's own files are looked at before SQLite is: a permission problem
// would otherwise reach us as a file it cannot open. Files that can be read but
// not written are left to SQLite, which opens the store read-only.
bool CheckFiles(const std::string& path, std::string& error) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::string file = path + suffix;
        struct stat st {};
        if (stat(file.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            error = "store file " + file + " is a folder, not a file; move it away";
            return false;
        }
        // Another process may remove its journal files between the two
        // looks; a file that is gone is no permission problem.
        if (access(file.c_str(), R_OK) != 0 && errno != ENOENT) {
            error = "no permission to read store file " + file + "; " + detail::PermissionFix(file);
            return false;
        }
    }
    return true;
}

// A read-only store is often read-only through its journal files, which SQLite
// makes with the store's rights: the fix names every file that needs them.
std::string WriteFix(const std::string& path) {
    std::vector<std::string> files;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::string file = path + suffix;
        if (access(file.c_str(), F_OK) == 0 && access(file.c_str(), W_OK) != 0) files.push_back(file);
    }
    return detail::PermissionFix(files.empty() ? std::vector<std::string>{path} : files);
}

// Why SQLite failed, in the player's words, and what to do about it.
std::string Cause(const Outcome& out, const std::string& path) {
    switch (out.rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "another program has kept the store locked for more than " +
               std::to_string(PlayerPrefs::BusyWaitSeconds) + " s; close it and try again";
    case SQLITE_READONLY:
        return "the store cannot be written; " + WriteFix(path);
    case SQLITE_FULL:
        return "the disk is full; free some space";
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return "permission denied; " + detail::PermissionFix(path);
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        if (out.sysErrno != 0) return out.message + " (" + std::strerror(out.sysErrno) + ")";
        return out.message;
    default:
        return out.message;
    }
}

std::string AsideName(const std::string& path) {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    long long secs = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    std::string base = path + ".unreadable-" + std::to_string(secs);
    std::string name = base;
    std::error_code ec;
    for (int i = 1; std::filesystem::exists(name, ec); ++i)
        name = base + "-" + std::to_string(i);
    return name;
}

const char* KindName(const StoredValue& v) {
    switch (v.kind) {
    case StoredValue::Kind::Integer:
        return "an integer outside 32 bits";
    case StoredValue::Kind::Real:
        return "a real number";
    case StoredValue::Kind::Text:
        return "text";
    case StoredValue::Kind::Blob:
        return "a blob";
    case StoredValue::Kind::Null:
        return "null";
    }
    return "?";
}

// The home scene writes its zombie count on every spawn, often unchanged: such
// a write needs no commit.
bool HoldsSaved(const Entry& e, int32_t value) {
    return e.saved && e.value.kind == StoredValue::Kind::Integer && e.value.integer == value;
}

// Puts value into the copy and notes it for the next commit; false when the
// store holds it already.
bool Stage(const std::string& key, int32_t value) {
    auto [it, added] = g_store.values.try_emplace(key);
    Entry& e = it->second;
    if (!added && HoldsSaved(e, value)) return false;
    e.value = StoredValue{};
    e.value.integer = value;
    e.warned = false;
    if (e.saved) g_store.unsaved.push_back(key);
    e.saved = false;
    return true;
}

// The values a failed commit held, for its error line: "0Coin = 5, ItemLock1 = 1".
std::string UnsavedText() {
    std::string text;
    for (const std::string& key : g_store.unsaved)
        text += fmt::format("{0}{1} = {2}", text.empty() ? "" : ", ", key, g_store.values[key].value.integer);
    return text;
}

// The copy's integers, all to be written: what the game plays from. Other kinds
// of values read as their default, as an absent key does, so they are not carried.
void StageEverything(Store& st) {
    st.unsaved.clear();
    for (auto it = st.values.begin(); it != st.values.end();) {
        if (it->second.value.kind != StoredValue::Kind::Integer) {
            it = st.values.erase(it);
            continue;
        }
        it->second.saved = false;
        st.unsaved.push_back(it->first);
        ++it;
    }
    std::sort(st.unsaved.begin(), st.unsaved.end());
}

// The connection writes into the file it opened; if that is no longer the one at
// the path, removed or replaced while the game ran, nobody would read its writes
// again. So before each commit: a file removed is made again, every value of the
// copy to be written into it; a file replaced is taken up as another program's
// commit would be, with the unsaved values over it. False with the cause while no
// file can be had; the next commit tries again.
bool FollowFile(std::string& cause) {
    Store& st = g_store;
    errno = 0;
    const std::optional<FileId> now = IdOf(st.path);
    const bool gone = !now && errno == ENOENT;
    if (st.db && !gone && (!now || !st.file || now == st.file)) return true;
    if (gone && !st.goneSaid) {
        st.goneSaid = true;
        Debug::LogWarning(
            "store {0} was removed while the game ran; making it again with the game's progress", st.path);
        StageEverything(st);
    } else if (st.db && !gone) {
        Debug::LogWarning("store {0} was replaced while the game ran; going on from the new file", st.path);
    }
    // SQLite leaves a moved store's journal files behind, unchecked; the ones
    // still at the names are this connection's own, and must not be replayed
    // into the new file. A replacement's own journal files are left alone.
    std::vector<std::string> stale;
    for (size_t i = 0; st.db && i < kJournals.size(); ++i)
        if (st.journals[i] && IdOf(st.path + kJournals[i]) == st.journals[i])
            stale.push_back(st.path + kJournals[i]);
    st.CloseConnection();
    for (const std::string& journal : stale)
        unlink(journal.c_str());
    std::string ignored; // TryOpen names what stands in the way
    if (gone) DataDir::Prepare(std::filesystem::path(st.path).parent_path().string(), ignored);
    Store fresh;
    Outcome out = TryOpen(st.path, fresh);
    if (out.rc != SQLITE_OK) {
        cause = (st.goneSaid ? "the file is gone and cannot be made again: "
                             : "the file was replaced by one that cannot be opened: ") +
                Cause(out, st.path);
        return false;
    }
    for (const std::string& key : st.unsaved)
        fresh.values[key] = st.values[key];
    st.values.swap(fresh.values);
    st.goneSaid = false;
    st.TakeConnection(fresh);
    return true;
}

// A value to commit that is not in the copy yet: TrySetInt's, which goes into
// the copy only once it is saved.
struct Row {
    const std::string& key;
    int32_t value;
};

// Writes every unsaved entry and the extra row: one autocommit upsert for one,
// else one transaction that holds them all or, failing, none.
Outcome WriteUnsaved(Store& st, const Row* extra) {
    const bool several = st.unsaved.size() + (extra ? 1 : 0) > 1;
    if (several) {
        if (int rc = sqlite3_exec(st.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK)
            return Failed(st.db, rc);
    }
    Outcome out;
    const auto write = [&st, &out](const std::string& key, int64_t value) {
        if (out.rc != SQLITE_OK) return;
        sqlite3_stmt* s = st.set;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int64(s, 2, value);
        int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) out = Failed(st.db, rc);
        sqlite3_reset(s);
    };
    for (const std::string& key : st.unsaved)
        write(key, st.values[key].value.integer);
    if (extra) write(extra->key, extra->value);
    if (several && out.rc == SQLITE_OK) {
        if (int rc = sqlite3_exec(st.db, "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK)
            out = Failed(st.db, rc);
    }
    // SQLite rolls some failures back by itself; whatever is left open goes.
    if (!sqlite3_get_autocommit(st.db)) sqlite3_exec(st.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return out;
}

// Commits every unsaved entry, and the extra row, at once; false with the cause
// and its fix, the entries still unsaved for the next commit.
bool Commit(std::string& cause, const Row* extra = nullptr) {
    Store& st = g_store;
    if (st.unsaved.empty() && !extra) return true;
    if (!FollowFile(cause)) return false;
    if (g_trace) {
        *g_trace << "store";
        for (const std::string& key : st.unsaved)
            *g_trace << ' ' << key << ' ' << st.values[key].value.integer;
        if (extra) *g_trace << ' ' << extra->key << ' ' << extra->value;
        *g_trace << std::endl;
    }
    // From before the first try: a lock that the busy timeout has already waited
    // out is not waited for again.
    Clock::time_point deadline = Deadline();
    Outcome out = WriteUnsaved(st, extra);
    while (IsBusy(out.rc) && Clock::now() < deadline) {
        Pause();
        out = WriteUnsaved(st, extra);
    }
    if (out.rc != SQLITE_OK) {
        cause = Cause(out, st.path);
        return false;
    }
    for (const std::string& key : st.unsaved)
        st.values[key].saved = true;
    st.unsaved.clear();
    if (extra) {
        Entry& e = st.values[extra->key];
        e.value = StoredValue{};
        e.value.integer = extra->value;
        e.warned = false;
    }
    return true;
}

// Commits what is unsaved and says how it went, as the game's writes do.
void CommitAndReport() {
    if (!g_store.open || g_store.unsaved.empty()) return;
    std::string cause;
    if (Commit(cause)) {
        if (g_store.notSaving) {
            g_store.notSaving = false;
            Debug::Log("store {0}: progress is being saved again", g_store.path);
        }
        return;
    }
    Debug::LogError("cannot save {0} in {1}: {2}", UnsavedText(), g_store.path, cause);
    if (!g_store.notSaving) {
        g_store.notSaving = true;
        Debug::LogError(
            "progress is not being saved ({0}): {1}. The game plays on and says when saving works again.",
            g_store.path, cause);
    }
}

} // namespace

bool PlayerPrefs::Open(const std::string& dataDir, std::string& error) {
    Close();
    if (!DataDir::Prepare(dataDir, error)) return false;
    std::string path = (std::filesystem::path(dataDir) / "prefs.sqlite3").string();
    if (!CheckFiles(path, error)) return false;
    Outcome out = TryOpen(path, g_store);
    if (out.rc == SQLITE_OK) return true;
    if (!IsDamaged(out.rc)) {
        error = "cannot open store " + path + ": " + Cause(out, path);
        return false;
    }

    // The game that holds the data dir has the file open and would go on
    // writing into the renamed one: asked before the wait for the lock, and
    // again under it, since a game may have started meanwhile.
    const std::string inUse = "store " + path + " is unreadable (" + out.message +
                              "), and a game is running on this data dir; quit it, then try again";
    if (DataDir::InUse(dataDir)) {
        error = inUse;
        return false;
    }
    detail::SetAsideLock lock;
    if (!lock.Take(dataDir, Deadline(), error)) return false;
    // Whoever held the lock before may have set it aside already.
    const std::string damage = out.message;
    out = TryOpen(path, g_store);
    if (out.rc == SQLITE_OK) return true;
    if (!IsDamaged(out.rc)) {
        error = "cannot open store " + path + ": " + Cause(out, path);
        return false;
    }
    if (DataDir::InUse(dataDir)) {
        error = inUse;
        return false;
    }
    std::string aside = AsideName(path);
    std::error_code ec;
    // The journal files first: they belong to the bad file, and one that a
    // process opening the path found without its store would be replayed into
    // the fresh one.
    for (const char* suffix : kJournals) {
        if (std::filesystem::exists(path + suffix, ec))
            std::filesystem::rename(path + suffix, aside + suffix, ec);
    }
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        error =
            "store " + path + " is unreadable (" + damage + ") and could not be moved aside: " + ec.message();
        return false;
    }
    Debug::LogError("store {0} is unreadable ({1}); kept it as {2} and started a fresh store", path, damage,
                    aside);
    out = TryOpen(path, g_store);
    if (out.rc == SQLITE_OK) return true;
    error = "cannot create store " + path + ": " + Cause(out, path);
    return false;
}

bool PlayerPrefs::Open(const std::string& dataDir) {
    std::string error;
    if (Open(dataDir, error)) return true;
    Debug::LogError("{0}", error);
    return false;
}

void PlayerPrefs::Close() {
    if (g_store.open && !g_store.unsaved.empty()) {
        std::string cause;
        if (!Commit(cause))
            Debug::LogError("store {0}: the last changes are lost, {1} not saved: {2}", g_store.path,
                            UnsavedText(), cause);
    }
    g_store.Reset();
}

bool PlayerPrefs::IsOpen() {
    return g_store.open;
}

std::string PlayerPrefs::Path() {
    return g_store.path;
}

void PlayerPrefs::Refresh() {
    if (!g_store.db) return;
    Clock::time_point now = Clock::now();
    if (now < g_store.nextCheck) return;
    g_store.nextCheck = now + kCheckEvery;
    int rc = sqlite3_step(g_store.version);
    int64_t version = rc == SQLITE_ROW ? sqlite3_column_int64(g_store.version, 0) : g_store.dataVersion;
    sqlite3_reset(g_store.version);
    if (version == g_store.dataVersion) return;
    // Inside a frame: no waiting beyond the busy timeout. A copy that cannot be
    // reloaded stays as it was, and the next frame tries again.
    Outcome out = Load(g_store, Clock::now());
    if (out.rc == SQLITE_OK) {
        g_store.reloadFailed = false;
    } else if (!g_store.reloadFailed) {
        g_store.reloadFailed = true;
        Debug::LogError("store {0} changed but cannot be read again: {1}", g_store.path,
                        Cause(out, g_store.path));
    }
}

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    auto it = g_store.values.find(key);
    if (it == g_store.values.end()) return defaultValue;
    Entry& e = it->second;
    if (std::optional<int32_t> v = e.value.AsInt()) return *v;
    if (!e.warned) {
        e.warned = true;
        Debug::LogWarning("store {0}: {1} holds {2}, not a 32-bit integer; the game reads its default, {3}",
                          g_store.path, key, KindName(e.value), defaultValue);
    }
    return defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return g_store.values.count(key) > 0;
}

bool PlayerPrefs::TrySetInt(const std::string& key, int32_t value, std::string& error) {
    if (!g_store.open) {
        error = fmt::format("no store is open; {0} = {1} is not saved", key, value);
        return false;
    }
    auto it = g_store.values.find(key);
    if (it != g_store.values.end() && it->second.saved &&
        it->second.value.kind == StoredValue::Kind::Integer && it->second.value.integer == value)
        return true;
    const Row row{key, value};
    std::string cause;
    if (Commit(cause, &row)) return true;
    error = fmt::format("cannot save {0} = {1} in {2}: {3}", key, value, g_store.path, cause);
    return false;
}

void PlayerPrefs::SetInt(const std::string& key, int32_t value) {
    if (!g_store.open) {
        Debug::LogError("no store is open; {0} = {1} is not saved", key, value);
        return;
    }
    if (Stage(key, value) && g_transactions == 0) CommitAndReport();
}

PlayerPrefs::Transaction::Transaction() {
    ++g_transactions;
}

PlayerPrefs::Transaction::~Transaction() {
    if (--g_transactions == 0) CommitAndReport();
}

std::vector<std::pair<std::string, StoredValue>> PlayerPrefs::All() {
    std::vector<std::pair<std::string, StoredValue>> rows;
    rows.reserve(g_store.values.size());
    for (const auto& [key, entry] : g_store.values)
        rows.emplace_back(key, entry.value);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return rows;
}

std::optional<StoredValue> PlayerPrefs::Find(const std::string& key) {
    auto it = g_store.values.find(key);
    if (it == g_store.values.end()) return std::nullopt;
    return it->second.value;
}

void PlayerPrefs::TraceWrites(std::ostream* out) {
    g_trace = out;
}

} // namespace zg
