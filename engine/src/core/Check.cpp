/*
 * Prints the failed condition, its message and its place to stderr, then aborts, so control does
 * not return to the caller.
 */
#include "engine/Check.h"

#include <cstdio>
#include <cstdlib>

namespace zg::detail {

void CheckFailed(const char* file, int line, const char* condition, const std::string& message) {
    std::fprintf(stderr, "zguard: check failed: %s\n  at %s:%d (%s)\n", message.c_str(), file, line,
                 condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace zg::detail
