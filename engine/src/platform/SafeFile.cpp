/*
 * Writes whole files and refuses targets that are not regular files. WriteInFolder takes a plain
 * name, writes a temporary file beside the target and renames it into place, so a reader finds the
 * old content or the new, not a mixture. WriteToPath follows symbolic links and writes in place,
 * so a failure midway can leave the file cut short. Both answer false with a message in error.
 */
#include "engine/internal/SafeFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zg::detail {
namespace {

// What stands at a name that is not a regular file, in a message's words.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

std::string NotRegular(const std::string& path, mode_t mode) {
    return "will not write " + path + ": it is " + KindOf(mode) + ", not a regular file; it was left alone";
}

// All of bytes to fd, then closed; errno of the first failure in err.
bool WriteAll(int fd, std::string_view bytes, int& err) {
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        // A write may take only part of the bytes; done marks where the next one goes on.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes written counts as a failure, or the loop could spin forever; errno is not set
        // then, so ENOSPC stands in.
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
        else
            err = n < 0 ? errno : ENOSPC;
    }
    // Closes after a failure too, and can itself report a late write error; an earlier error is
    // kept.
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    return ok;
}

bool NoNul(const std::string& text, const std::string& what, std::string& error) {
    // System calls stop at the NUL of c_str() and would act on a shorter name than the one given.
    if (text.find('\0') == std::string::npos) return true;
    error = "cannot write to " + what + ": its name holds a NUL byte";
    return false;
}

} // namespace

bool SafeFile::PlainName(std::string_view name, std::string& why) {
    if (name.empty() || name.size() > MaxName) {
        why = "a file name has 1 to " + std::to_string(MaxName) + " characters";
        return false;
    }
    // With '/' not allowed, the name cannot lead out of the folder.
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '-' || c == '_')) {
            why = "a file name is a plain name of letters, digits, '.', '-' and '_' (no folders)";
            return false;
        }
    // Rules out "." and ".." as well as the names of temporary files.
    if (name.front() == '.') {
        why = "a file name does not start with '.'";
        return false;
    }
    return true;
}

bool SafeFile::WriteInFolder(const std::string& folder, const std::string& name, std::string_view bytes,
                             unsigned mode, std::string& error) {
    std::string why;
    if (!PlainName(name, why)) {
        error = "will not write \"" + name + "\": " + why;
        return false;
    }
    if (!NoNul(folder, "the folder", error)) return false;
    const std::string path = folder + "/" + name;
    // Makes only the last folder of the path, so a missing parent is an error. An existing folder
    // keeps its mode.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot make the folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    // The later steps work relative to this descriptor, so they stay in the same folder even if
    // its path is renamed meanwhile.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        error = "cannot open the folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // A missing target passes. A symbolic link is judged itself, not what it points to, and so is
    // refused.
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
        error = NotRegular(path, st.st_mode);
        close(dir);
        return false;
    }
    // A name of its own for each attempt: O_EXCL never opens what is there,
    // and the leading '.' keeps it out of reach of a plain name.
    static std::atomic<unsigned> attempt{0};
    std::string temp;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        // For "a.txt" in process 12 the first name is ".a.txt.12.1.tmp".
        temp = "." + name + "." + std::to_string(getpid()) + "." + std::to_string(++attempt) + ".tmp";
        fd = openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                    static_cast<mode_t>(mode));
        // Only a name already taken is worth another try; other errors keep their errno for the
        // message.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        close(dir);
        return false;
    }
    int err = 0;
    bool ok = WriteAll(fd, bytes, err);
    // Both names are in one folder, so the rename replaces the target in a single step, and only
    // after all bytes were written and closed.
    if (ok && renameat(dir, temp.c_str(), dir, name.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        // The reason is already in err, so this call cannot change the message through errno.
        unlinkat(dir, temp.c_str(), 0);
        error = "cannot write " + path + ": " + std::strerror(err);
    }
    close(dir);
    return ok;
}

bool SafeFile::WriteToPath(const std::string& path, std::string_view bytes, std::string& error) {
    if (!NoNul(path, "a file", error)) return false;
    // Looked at before it is opened: opening a device can do things of its own.
    struct stat st {};
    // stat follows links, so a link to a regular file is accepted; a missing file passes and is
    // created below.
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = NotRegular(path, st.st_mode);
        return false;
    }
    // Not truncated yet, and never waiting for a reader: what was there
    // may turn out not to be a regular file after all.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // Asks again about what was really opened, since the name may have changed hands after stat.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = NotRegular(path, st.st_mode);
        close(fd);
        return false;
    }
    int err = 0;
    // WriteAll closes fd itself, so only the branch that does not reach it closes here.
    if (ftruncate(fd, 0) != 0) {
        err = errno;
        close(fd);
    } else if (WriteAll(fd, bytes, err)) {
        return true;
    }
    error = "cannot write " + path + ": " + std::strerror(err);
    return false;
}

} // namespace zg::detail
