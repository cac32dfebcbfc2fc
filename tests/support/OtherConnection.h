#pragma once
// A second SQLite connection to a store, as another program (a database tool,
// an older build) holds it: tests use it to lock the store, to commit behind
// the game's back and to leave rows the game never writes.

#include <sqlite3.h>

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

private:
    sqlite3* _db = nullptr;
};

} // namespace zg::test
