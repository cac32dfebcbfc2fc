#include "engine/PlayerPrefs.h"

#include "engine/DataDir.h"
#include "engine/Log.h"

#include "store/PermissionFix.h"

#include <sqlite3.h>

#include <algorithm>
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

struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* version = nullptr;
    std::string path;
    int64_t dataVersion = 0;
    Clock::time_point nextCheck{};
    std::unordered_map<std::string, Entry> values;
    bool keylessSaid = false;
    bool notSaving = false; // the last write failed and that has been said
    bool reloadFailed = false;

    void Reset() {
        sqlite3_finalize(set);
        sqlite3_finalize(version);
        if (db) sqlite3_close(db);
        set = version = nullptr;
        db = nullptr;
        values.clear();
        path.clear();
        keylessSaid = notSaving = reloadFailed = false;
    }
};

Store g_store;
std::ostream* g_trace = nullptr;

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

// One write, committed at once; false with the cause and its fix.
bool Save(const std::string& key, int32_t value, std::string& cause) {
    auto [it, added] = g_store.values.try_emplace(key);
    Entry& e = it->second;
    // The home scene writes its zombie count on every spawn, often unchanged.
    if (!added && e.saved && e.value.kind == StoredValue::Kind::Integer && e.value.integer == value)
        return true;
    if (g_trace) *g_trace << "store " << key << ' ' << value << std::endl;
    e.value = StoredValue{};
    e.value.integer = value;
    e.warned = false;
    e.saved = false;

    sqlite3_stmt* s = g_store.set;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(s, 2, value);
    // From before the first try: a lock that the busy timeout has already waited
    // out is not waited for again.
    Clock::time_point deadline = Deadline();
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    while (IsBusy(rc) && Clock::now() < deadline) {
        Pause();
        rc = sqlite3_step(s);
        sqlite3_reset(s);
    }
    if (rc == SQLITE_DONE) {
        e.saved = true;
        return true;
    }
    cause = Cause(Failed(g_store.db, rc), g_store.path);
    return false;
}

} // namespace

std::optional<int32_t> StoredValue::AsInt() const {
    if (kind != Kind::Integer || integer < std::numeric_limits<int32_t>::min() ||
        integer > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(integer);
}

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
    // writing into the renamed one.
    if (DataDir::InUse(dataDir)) {
        error = "store " + path + " is unreadable (" + out.message +
                "), and a game is running on this data dir; quit it, then try again";
        return false;
    }
    std::string aside = AsideName(path);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        error = "store " + path + " is unreadable (" + out.message +
                ") and could not be moved aside: " + ec.message();
        return false;
    }
    // The journal files belong to the bad file; they must not be replayed into the new one.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (std::filesystem::exists(path + suffix, ec))
            std::filesystem::rename(path + suffix, aside + suffix, ec);
    }
    Debug::LogError("store {0} is unreadable ({1}); kept it as {2} and started a fresh store", path,
                    out.message, aside);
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
    g_store.Reset();
}

bool PlayerPrefs::IsOpen() {
    return g_store.db != nullptr;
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
    if (!g_store.db) return defaultValue;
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
    return g_store.db && g_store.values.count(key) > 0;
}

bool PlayerPrefs::TrySetInt(const std::string& key, int32_t value, std::string& error) {
    if (!g_store.db) {
        error = fmt::format("no store is open; {0} = {1} is not saved", key, value);
        return false;
    }
    std::string cause;
    if (Save(key, value, cause)) return true;
    error = fmt::format("cannot save {0} = {1} in {2}: {3}", key, value, g_store.path, cause);
    return false;
}

void PlayerPrefs::SetInt(const std::string& key, int32_t value) {
    if (!g_store.db) {
        Debug::LogError("no store is open; {0} = {1} is not saved", key, value);
        return;
    }
    std::string cause;
    if (Save(key, value, cause)) {
        if (g_store.notSaving) {
            g_store.notSaving = false;
            Debug::Log("store {0}: progress is being saved again", g_store.path);
        }
        return;
    }
    Debug::LogError("cannot save {0} = {1} in {2}: {3}", key, value, g_store.path, cause);
    if (!g_store.notSaving) {
        g_store.notSaving = true;
        Debug::LogError(
            "progress is not being saved ({0}): {1}. The game plays on and says when saving works again.",
            g_store.path, cause);
    }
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
