/*
 * Chooses the game's data folder, makes it usable and keeps a second game out of it. Resolve picks
 * a path, Prepare creates the folder and checks access, and Lock then takes a file lock inside it;
 * Lock does not create the folder, so Prepare has to come first. The locks taken are remembered in
 * g_held, which both Lock and InUse consult to tell this process's own lock from another's.
 * Failures of Prepare and Lock come back as false with a message that names the path and, for most
 * causes, what the player can do.
 */
#include "engine/DataDir.h"

#include "store/PermissionFix.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zg {
namespace fs = std::filesystem;
namespace {

const std::string kOther = "or give another folder with --data-dir";
const std::string kElsewhere = "give another folder with --data-dir";

// The deepest part of p that exists, which is where a failed creation stopped.
fs::path ExistingAncestor(const fs::path& p) {
    // For /a/b/c with only /a present this starts at /a/b and climbs to /a. A path beneath a plain
    // file also counts as not found, so the climb ends at that file, which CannotCreate then
    // names. symlink_status does not follow links, so a dangling link counts as existing.
    fs::path a = p.parent_path();
    std::error_code ec;
    while (!a.empty() && fs::symlink_status(a, ec).type() == fs::file_type::not_found) {
        // The root is its own parent; without this test the loop could not end there.
        if (a == a.parent_path()) break;
        a = a.parent_path();
    }
    // A bare relative name such as "data" has no parent, which means the working directory.
    return a.empty() ? fs::path(".") : a;
}

// Looks for a file in the way before it looks at err, since that explains the failure better than
// the error code would.
std::string CannotCreate(const std::string& dir, int err) {
    fs::path a = ExistingAncestor(dir);
    std::error_code ec;
    std::string head = "cannot create data dir " + dir + ": ";
    if (fs::exists(a, ec) && !fs::is_directory(a, ec))
        return head + a.string() + " is a file, not a folder; move it away " + kOther;
    if (err == EACCES || err == EPERM)
        return head + "no permission to create a folder in " + a.string() + "; " +
               detail::PermissionFix(a.string()) + ", " + kOther;
    if (err == EROFS) return head + a.string() + " is on a read-only file system; " + kElsewhere;
    if (err == ENAMETOOLONG) return head + "the name is too long; " + kElsewhere;
    return head + std::strerror(err) + "; " + kElsewhere;
}

// Device and inode identify the lock file however its path was spelled, through a link or a
// relative path.
struct HeldLock {
    dev_t device;
    ino_t inode;
    int fd;
};

// Never closed: closing the descriptor would free the lock.
std::vector<HeldLock> g_held;

// flock belongs to one open of a file, so a second open in this process would be refused by the
// process's own lock. Callers ask here first.
bool HeldHere(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    return std::any_of(g_held.begin(), g_held.end(),
                       [&](const HeldLock& h) { return h.device == st.st_dev && h.inode == st.st_ino; });
}

} // namespace

// A relative XDG_DATA_HOME is ignored. With HOME=/home/u the result is
// /home/u/.local/share/zguard; with neither variable usable it is empty, which Prepare reports as
// an error.
std::string DataDir::Resolve(const std::string& given) {
    if (!given.empty()) return given;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return (fs::path(xdg) / "zguard").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "zguard").string();
    return {};
}

bool DataDir::Prepare(const std::string& dir, std::string& error) {
    if (dir.empty()) {
        error = "the data dir is empty; give a folder with --data-dir DIR";
        return false;
    }
    if (fs::path(dir).is_relative()) {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd) && errno == ENOENT) {
            error = "data dir " + dir +
                    " is relative to a working directory that no longer exists; start from an existing "
                    "folder or give an absolute path with --data-dir";
            return false;
        }
    }
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0) {
        // errno is copied at once, because building the message may change it.
        int err = errno;
        // A missing part is left to create_directories, whose failure CannotCreate explains in
        // more detail. Other errors, such as a parent that may not be entered, end here.
        if (err != ENOENT && err != ENOTDIR) {
            error = "cannot use data dir " + dir + ": " + std::strerror(err) + "; " +
                    (err == EACCES ? detail::PermissionFix(ExistingAncestor(dir).string()) + ", " + kOther
                                   : kElsewhere);
            return false;
        }
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            error = CannotCreate(dir, ec.value());
            return false;
        }
    } else if (!S_ISDIR(st.st_mode)) {
        error = "data dir " + dir + " is a file, not a folder; move it away " + kOther;
        return false;
    }
    // Checked for a folder just created as well as for an old one. Entering a folder needs the
    // execute bit, hence X_OK.
    if (access(dir.c_str(), R_OK | W_OK | X_OK) != 0) {
        int err = errno;
        if (err == EROFS)
            error = "data dir " + dir + " is on a read-only file system; " + kElsewhere;
        else if (err == EACCES || err == EPERM)
            error = "no permission to use data dir " + dir + " (the game reads, writes and enters it); " +
                    detail::PermissionFix(dir) + ", " + kOther;
        else
            error = "cannot use data dir " + dir + ": " + std::strerror(err) + "; " + kElsewhere;
        return false;
    }
    return true;
}

// A second call for the same folder in this process succeeds and keeps only the first descriptor.
bool DataDir::Lock(const std::string& dir, std::string& error) {
    std::string path = (fs::path(dir) / "zguard.lock").string();
    // O_CLOEXEC keeps the descriptor out of programs the game executes, which could otherwise hold
    // the lock after the game has quit.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file left by another user can still be locked through a read-only descriptor.
    if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        error = "cannot open the lock file " + path + ": " + std::strerror(err) +
                (err == EACCES ? "; " + detail::PermissionFix(path) : "");
        return false;
    }
    if (HeldHere(fd)) {
        close(fd);
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before pread and close, either of which may overwrite errno.
        int err = errno;
        char owner[32] = {};
        ssize_t n = pread(fd, owner, sizeof owner - 1, 0);
        close(fd);
        if (err != EWOULDBLOCK) {
            error = "cannot lock " + path + ": " + std::strerror(err);
            return false;
        }
        std::string pid(owner, n > 0 ? static_cast<size_t>(n) : 0);
        // "4321\n" becomes "4321". For empty or blank text find_last_not_of gives npos, and npos +
        // 1 is 0, so everything is erased and the message leaves the number out.
        pid.erase(pid.find_last_not_of("\n ") + 1);
        error = "another zguard" + (pid.empty() ? std::string() : " (process " + pid + ")") +
                " is already running on data dir " + dir + "; quit it first, " + kOther;
        return false;
    }
    // The file is emptied before the write so that a shorter number leaves no tail: "99\n" over
    // "12345\n" would read "99\n45\n".
    std::string pid = std::to_string(getpid()) + "\n";
    // Should this fail, only a second game's message misses the number; the lock holds.
    bool noted =
        ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    static_cast<void>(noted);
    struct stat st {};
    fstat(fd, &st);
    g_held.push_back({st.st_dev, st.st_ino, fd});
    return true;
}

// Asks about other processes only: a lock held by this one gives false, as does a lock file that
// cannot be opened. Without O_CREAT, asking leaves no file behind.
bool DataDir::InUse(const std::string& dir) {
    std::string path = (fs::path(dir) / "zguard.lock").string();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A shared lock is enough to ask, and closing lets it go at once.
    bool held = !HeldHere(fd) && flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

} // namespace zg
