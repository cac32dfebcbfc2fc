#pragma once
// FloatChars::Parse is std::from_chars for float and double (general format):
// exact, and the same whatever the locale. The web build's standard library
// (libc++ of emscripten 3.1.6) has no floating-point from_chars; there the
// same grammar (no leading space or '+', no hexadecimal) is checked here and
// the digits read by strtod/strtof, which give the correctly rounded value
// for the "C" locale the game never leaves. Shortest is the fewest digits
// that read back as the same float (what std::to_chars gives), the same way.

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

namespace zg {

class FloatChars {
public:
    template <class T> static std::from_chars_result Parse(const char* first, const char* last, T& value) {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
        std::from_chars_result result{first, std::errc::invalid_argument};
        const char* digits = first != last && *first == '-' ? first + 1 : first;
        if (digits == last || *digits == '+' || std::isspace(static_cast<unsigned char>(*digits)) ||
            (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')))
            return result;
        const std::string text(first, last);
        char* end = nullptr;
        errno = 0;
        const T parsed = std::is_same_v<T, float> ? static_cast<T>(std::strtof(text.c_str(), &end))
                                                  : static_cast<T>(std::strtod(text.c_str(), &end));
        if (end == text.c_str()) return result;
        result.ptr = first + (end - text.c_str());
        if (errno == ERANGE) {
            result.ec = std::errc::result_out_of_range;
            return result;
        }
        value = parsed;
        result.ec = std::errc();
        return result;
#else
        return std::from_chars(first, last, value);
#endif
    }

    static std::string Shortest(float value) {
        char text[48];
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
        for (int digits = 1; digits <= 9; ++digits) {
            std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
            if (std::strtof(text, nullptr) == value) break;
        }
        return text;
#else
        const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
        return std::string(text, r.ptr);
#endif
    }
};

} // namespace zg
