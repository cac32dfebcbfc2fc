/*
 * Words the advice that ends a permission error: chown if any of the paths belongs to another
 * user, otherwise chmod, with the execute bit added if one is a folder.
 */
#include "store/PermissionFix.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zg::detail {

std::string PermissionFix(const std::vector<std::string>& paths) {
    bool foreign = false, folder = false;
    std::string quoted;
    for (const std::string& path : paths) {
        struct stat st {};
        // A path that cannot be examined does not sway the choice but is still named in the
        // command.
        if (stat(path.c_str(), &st) == 0) {
            foreign = foreign || st.st_uid != geteuid();
            folder = folder || S_ISDIR(st.st_mode);
        }
        quoted += " '" + path + "'";
    }
    if (foreign)
        return std::string(paths.size() > 1 ? "they belong" : "it belongs") +
               " to another user; fix: sudo chown -R $USER" + quoted;
    return std::string("fix: chmod ") + (folder ? "u+rwx" : "u+rw") + quoted;
}

} // namespace zg::detail
