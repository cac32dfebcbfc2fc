/*
 * Stores integers under string keys in one SQLite file, through a single process-wide connection.
 * Open creates the file or opens it, checks it and prepares the two statements that GetInt, HasKey
 * and SetInt share and reset after use. A file that cannot be opened or fails the check is renamed
 * aside, and a fresh store takes its place. With no store open, reads fall back to the caller's
 * default and writes are logged and dropped.
 */
#include "engine/PlayerPrefs.h"

#include "engine/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace zg {
namespace {

// Owns the connection and its two prepared statements. TryOpen fills these together at its very
// end, so a non-null db means that get and set are ready too.
struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    std::string path;

    void Reset() {
        // The statements must go before the connection, since sqlite3_close refuses to close one
        // that still has prepared statements. Finalizing null does nothing, so Reset also works on
        // an empty store.
        sqlite3_finalize(get);
        sqlite3_finalize(set);
        if (db) sqlite3_close(db);
        get = set = nullptr;
        db = nullptr;
    }
};

Store g_store;

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Opens path and checks that it really is our store; on any failure the handle is closed.
bool TryOpen(const std::string& path, Store& out, std::string& why) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails. The message is copied out of it
        // first, then the handle is closed; closing null does nothing.
        why = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return false;
    }
    // Waits up to 2000 ms for a lock held by another connection before a statement gives up as
    // busy.
    sqlite3_busy_timeout(db, 2000);
    // Reading the schema is what exposes a file that is not a database.
    bool ok = Exec(db, "PRAGMA journal_mode=WAL") && Exec(db, "PRAGMA synchronous=FULL") &&
              Exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    // After a failed step the rest is skipped, and get and set stay null, which the cleanup below
    // accepts.
    ok = ok && sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &get, nullptr) == SQLITE_OK;
    ok = ok &&
         sqlite3_prepare_v2(db,
                            "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                            -1, &set, nullptr) == SQLITE_OK;
    if (ok) {
        // A damaged page may only show when it is read.
        sqlite3_stmt* check = nullptr;
        // The check gives a first row of "ok" when it finds no damage and a description of a
        // problem otherwise, so one row decides.
        ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
             sqlite3_step(check) == SQLITE_ROW &&
             std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
        sqlite3_finalize(check);
    }
    if (!ok) {
        // The error text belongs to the connection, so it is copied before the close.
        why = sqlite3_errmsg(db);
        sqlite3_finalize(get);
        sqlite3_finalize(set);
        sqlite3_close(db);
        return false;
    }
    // out is written only on success, so a failed attempt leaves g_store empty for the next one.
    out.db = db;
    out.get = get;
    out.set = set;
    out.path = path;
    return true;
}

// Picks a free name next to the store: prefs.sqlite3.unreadable-1700000000, then the same with -1,
// -2 and so on while the name is taken.
std::string AsideName(const std::string& path) {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    long long secs = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    std::string base = path + ".unreadable-" + std::to_string(secs);
    std::string name = base;
    for (int i = 1; std::filesystem::exists(name); ++i) name = base + "-" + std::to_string(i);
    return name;
}

} // namespace

bool PlayerPrefs::Open(const std::string& dataDir) {
    // TryOpen overwrites the handles in g_store, so an earlier store has to be released first.
    Close();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::string path = (std::filesystem::path(dataDir) / "prefs.sqlite3").string();
    std::string why;
    if (TryOpen(path, g_store, why)) return true;

    std::string aside = AsideName(path);
    // Renaming keeps the old data on disk and frees path for the second TryOpen.
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        Debug::LogError("store {0} is unreadable ({1}) and could not be moved aside: {2}", path, why,
                        ec.message());
        return false;
    }
    // The journal files belong to the bad file; they must not be replayed into the new one.
    for (const char* suffix : {"-wal", "-shm"}) {
        // The suffix is added to the new name as well, because SQLite finds a journal by its
        // database's name.
        if (std::filesystem::exists(path + suffix)) std::filesystem::rename(path + suffix, aside + suffix, ec);
    }
    Debug::LogError("store {0} is unreadable ({1}); kept it as {2} and started a fresh store", path, why, aside);
    if (TryOpen(path, g_store, why)) return true;
    Debug::LogError("cannot create store {0}: {1}", path, why);
    return false;
}

void PlayerPrefs::Close() {
    g_store.Reset();
    g_store.path.clear();
}

bool PlayerPrefs::IsOpen() { return g_store.db != nullptr; }

std::string PlayerPrefs::Path() { return g_store.path; }

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    if (!g_store.db) return defaultValue;
    sqlite3_stmt* s = g_store.get;
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text. That holds because
    // key outlives the step, and the next use binds a new key before it steps.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int32_t result = defaultValue;
    if (sqlite3_step(s) == SQLITE_ROW) result = static_cast<int32_t>(sqlite3_column_int64(s, 0));
    // Until the reset, the statement keeps its read transaction open and cannot be bound again.
    sqlite3_reset(s);
    return result;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    if (!g_store.db) return false;
    sqlite3_stmt* s = g_store.get;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_reset(s);
    return found;
}

// Inserts the key or overwrites its value in one statement. Outside an explicit transaction SQLite
// commits it on its own, so no separate save follows.
void PlayerPrefs::SetInt(const std::string& key, int32_t value) {
    if (!g_store.db) {
        Debug::LogError("no store is open; {0} = {1} is not saved", key, value);
        return;
    }
    sqlite3_stmt* s = g_store.set;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(s, 2, value);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE)
        Debug::LogError("cannot save {0} = {1} in {2}: {3}", key, value, g_store.path, sqlite3_errmsg(g_store.db));
}

// Uses a statement of its own, so listing does not disturb the shared ones. Rows come sorted by
// key.
std::vector<std::pair<std::string, int32_t>> PlayerPrefs::All() {
    std::vector<std::pair<std::string, int32_t>> rows;
    if (!g_store.db) return rows;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(g_store.db, "SELECT key, value FROM prefs ORDER BY key", -1, &s, nullptr) != SQLITE_OK)
        return rows;
    while (sqlite3_step(s) == SQLITE_ROW)
        rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                          static_cast<int32_t>(sqlite3_column_int64(s, 1)));
    sqlite3_finalize(s);
    return rows;
}

// The first choice that is set wins: given as it stands, then XDG_DATA_HOME, then HOME, then the
// current directory. An empty variable counts as unset. With only HOME=/home/me the result lies
// under /home/me/.local/share.
std::string ResolveDataDir(const std::string& given) {
    if (!given.empty()) return given;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return (std::filesystem::path(xdg) / "zguard").string();
    const char* home = std::getenv("HOME");
    std::filesystem::path base = home && *home ? std::filesystem::path(home) : std::filesystem::current_path();
    return (base / ".local" / "share" / "zguard").string();
}

} // namespace zg
