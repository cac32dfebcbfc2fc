#pragma once
// PermissionFix words the fix for paths the game may not use, for the store's
// and the data dir's messages: paths that belong to another user (the usual
// leftover of one run with sudo) are given back; our own get their rights.

#include <string>
#include <vector>

namespace zg::detail {

// "it belongs to another user; fix: sudo chown -R $USER 'P'" or "fix: chmod u+rw 'P'".
std::string PermissionFix(const std::vector<std::string>& paths);
inline std::string PermissionFix(const std::string& path) {
    return PermissionFix(std::vector<std::string>{path});
}

} // namespace zg::detail
