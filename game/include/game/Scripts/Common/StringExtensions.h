#pragma once
// StringExtensions holds the text searches the localisation relies on. Texts
// are UTF-8 and every offset is in bytes. The comparisons are independent of
// the device's locale: Ordinal compares bytes, OrdinalIgnoreCase also folds
// the letters A-Z onto a-z and compares every other character as it is, which
// is exact for the game's texts (English, and Chinese, which has no case).
// Because UTF-8 never starts a character inside another, a match always begins
// and ends on character boundaries.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zg {

enum class StringComparison : int32_t { Ordinal = 0, OrdinalIgnoreCase = 1 };

class StringExtensions {
public:
    // False when substring is missing or comp names no comparison; otherwise
    // whether substring occurs in str under comp (an empty one always does).
    static bool Contains(std::string_view str, std::optional<std::string_view> substring,
                         StringComparison comp);
    // Whether the two are the same text under comp (false for an unknown comp).
    static bool Equals(std::string_view a, std::string_view b, StringComparison comp);
    // The byte offset of the first occurrence, or -1 (also for an unknown comp).
    static int32_t IndexOf(std::string_view str, std::string_view substring, StringComparison comp);
};

} // namespace zg
