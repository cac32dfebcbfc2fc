/*
 * Polls a non-blocking flock on a file in the data dir until it is granted or the deadline passes.
 * The descriptor stays in _fd even when locking fails, and the destructor closes it, which also
 * drops the lock.
 */
#include "store/SetAsideLock.h"

#include "store/PermissionFix.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zg::detail {

SetAsideLock::~SetAsideLock() {
    if (_fd >= 0) close(_fd);
}

bool SetAsideLock::Take(const std::string& dataDir, std::chrono::steady_clock::time_point deadline,
                        std::string& error) {
    const std::string path = (std::filesystem::path(dataDir) / "zguard-aside.lock").string();
    _fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // One left by another user can still be locked through a read-only descriptor.
    if (_fd < 0 && errno == EACCES) _fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (_fd < 0) {
        // Saved first, since building the message may change errno.
        int err = errno;
        error = "cannot open the lock file " + path + ": " + std::strerror(err) +
                (err == EACCES ? "; " + PermissionFix(path) : "");
        return false;
    }
    // A blocking flock would have no timeout. The lock is tried before the clock is read, so even
    // a deadline already past gets one attempt.
    while (flock(_fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        if (err != EWOULDBLOCK && err != EINTR) {
            error = "cannot lock " + path + ": " + std::strerror(err);
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error = "another zguard has held " + path +
                    " too long while setting a damaged store aside; try again";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace zg::detail
