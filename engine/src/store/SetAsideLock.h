#pragma once
// SetAsideLock is held by whoever sets a damaged store aside. Several processes
// can find the same damage at once (prefs commands, a game starting): without
// it each renames what it took for the damaged file, and the later ones rename
// the fresh store an earlier one had just made and written, whose write is lost
// though it reported success. So the rename happens once, under this lock, and
// whoever gets the lock next opens the store again before touching anything.
//
// It is an advisory lock on <data dir>/zguard-aside.lock, a file of its own
// beside the game's zguard.lock: waiting for it must never look like a running
// game, and a game that starts while it is held must not be told that another
// game runs. The lock goes with the object (or the process).

#include <chrono>
#include <string>

namespace zg::detail {

class SetAsideLock {
public:
    SetAsideLock() = default;
    ~SetAsideLock();
    SetAsideLock(const SetAsideLock&) = delete;
    SetAsideLock& operator=(const SetAsideLock&) = delete;

    // Waits for the lock until the deadline; false with one line naming the path in error.
    bool Take(const std::string& dataDir, std::chrono::steady_clock::time_point deadline, std::string& error);

private:
    int _fd = -1;
};

} // namespace zg::detail
