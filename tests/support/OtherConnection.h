#pragma once
// A second SQLite connection to a store, as another program (a database tool,
// an older build) holds it: tests use it to lock the store, to commit behind
// the game's back, to leave rows the game never writes and to read what the
// file holds.

#include <sqlite3.h>

#include <optional>
#include <string>

namespace zg::test {

class OtherConnection {
public:
    explicit OtherConnection(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    ~OtherConnection() { sqlite3_close(_db); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    // True when every statement of sql ran.
    bool Exec(const std::string& sql) {
        return sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    std::string Error() const { return sqlite3_errmsg(_db); }
    // The integer the file holds under key, as the next start would read it.
    std::optional<long long> Get(const std::string& key) {
        sqlite3_stmt* s = nullptr;
        std::optional<long long> value;
        if (sqlite3_prepare_v2(_db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int64(s, 0);
        }
        sqlite3_finalize(s);
        return value;
    }

private:
    sqlite3* _db = nullptr;
};

} // namespace zg::test
