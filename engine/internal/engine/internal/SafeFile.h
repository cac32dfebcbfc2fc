#pragma once
// SafeFile writes the files the game makes on request (screenshots, the
// driver's token) without harming what is already on the disk. Two kinds of
// target, two sets of rules:
//  - WriteInFolder, for names that come from a program (the driver's
//    clients): the name is plain (PlainName), the file goes into that one
//    folder and nowhere else. It is written under a temporary name made for it
//    (never an existing file, no link followed, never blocking) and renamed
//    over the name, so a reader sees the old file or the whole new one; a name
//    held by anything but a regular file (a link, a named pipe, a device, a
//    folder) is refused and left as it is.
//  - WriteToPath, for a path the user typed (--screenshot FILE): any path,
//    links followed, onto a regular file or a new one; a named pipe, a device,
//    a socket or a folder is refused before anything is opened for writing,
//    and opening never blocks.
// Both report a failure in one line naming the file, and never throw.

#include <string>
#include <string_view>

namespace zg::detail {

class SafeFile {
public:
    static constexpr size_t MaxName = 128;

    // Whether name may be written by WriteInFolder: 1 to MaxName bytes of
    // letters, digits, '.', '-' and '_', not starting with '.' (so no "..", no
    // hidden files, no folders). False with the reason.
    static bool PlainName(std::string_view name, std::string& why);

    // bytes as folder/name. The folder is made when it is missing (one level,
    // for its owner only); mode is the new file's permissions (0600 for a
    // secret; the umask applies).
    static bool WriteInFolder(const std::string& folder, const std::string& name, std::string_view bytes,
                              unsigned mode, std::string& error);

    // bytes as the file at path, truncated only once it is known to be a
    // regular file.
    static bool WriteToPath(const std::string& path, std::string_view bytes, std::string& error);
};

} // namespace zg::detail
