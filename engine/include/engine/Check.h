#pragma once
// ZG_CHECK stops the program on a programmer error (a dead handle used, a
// parent cycle, a field read as the wrong type) with a message that says how
// to fix it. Checks are compiled in when ZG_CHECKS is defined: Debug builds and
// the test build have them, Release builds do not, so a check never costs a
// player anything. Bad data is never a programmer error: loaders report it.
//
//   ZG_CHECK(ref, "Ref<{0}>: the object is gone. Test the Ref before use.", name);

#include <fmt/format.h>

#include <string>

namespace zg::detail {
[[noreturn]] void CheckFailed(const char* file, int line, const char* condition, const std::string& message);
} // namespace zg::detail

#if defined(ZG_CHECKS)
#define ZG_CHECK(condition, ...)                                                                             \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::zg::detail::CheckFailed(__FILE__, __LINE__, #condition, fmt::format(__VA_ARGS__));             \
    } while (0)
#define ZG_CHECKS_ON 1
#else
#define ZG_CHECK(condition, ...) ((void)0)
#define ZG_CHECKS_ON 0
#endif
