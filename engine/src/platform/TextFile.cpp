/*
 * Reads a whole regular file of at most MaxBytes into a string, or says in words why it could not.
 * The status tells a missing file from other failures, and reason is filled for both, with Reason
 * wording the errno values. Use text only with Status::Read: a failure leaves it untouched or
 * partly filled.
 */
#include "platform/TextFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zg::detail {

std::string TextFile::Reason(int err) {
    switch (err) {
    case ENOENT:
        return "no such file";
    case ENAMETOOLONG:
        return "a part of its name is longer than 255 bytes";
    case EACCES:
        return "no permission to read it, or to enter a folder on its way";
    case ENOTDIR:
        return "a part of its path is a file, not a folder";
    case ELOOP:
        return "too many symbolic links on its way";
    case EISDIR:
        return "is a folder, not a file";
    default:
        return std::strerror(err);
    }
}

TextFile::Status TextFile::Read(const std::string& path, std::string& text, std::string& reason) {
    if (path.find('\0') != std::string::npos) {
        reason = "its name holds a NUL byte";
        return Status::Failed;
    }
    // Non-blocking, so that opening a named pipe does not wait for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Saved at once, because building the reason may change errno before the status is chosen.
        int err = errno;
        reason = Reason(err);
        return err == ENOENT ? Status::Missing : Status::Failed;
    }
    struct stat st {};
    Status status = Status::Read;
    if (fstat(fd, &st) != 0) {
        reason = Reason(errno);
        status = Status::Failed;
    } else if (S_ISDIR(st.st_mode)) {
        reason = Reason(EISDIR);
        status = Status::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        reason = "is not a plain file";
        status = Status::Failed;
    } else if (static_cast<unsigned long long>(st.st_size) > MaxBytes) {
        // Shifting by 20 turns bytes into units of 1024 * 1024.
        reason = "is larger than " + std::to_string(MaxBytes >> 20) + " MB";
        status = Status::Failed;
    }
    if (status == Status::Read) {
        text.clear();
        // The size is only a hint for the allocation; reading goes on until read returns 0.
        text.reserve(static_cast<size_t>(st.st_size));
        char buf[65536];
        for (;;) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                reason = "cannot read it: " + Reason(errno);
                status = Status::Failed;
                break;
            }
            if (n == 0) break;
            // Checked again for each block, since the file may have grown after fstat.
            if (text.size() + static_cast<size_t>(n) > MaxBytes) {
                reason = "is larger than " + std::to_string(MaxBytes >> 20) + " MB";
                status = Status::Failed;
                break;
            }
            text.append(buf, static_cast<size_t>(n));
        }
    }
    close(fd);
    return status;
}

} // namespace zg::detail
