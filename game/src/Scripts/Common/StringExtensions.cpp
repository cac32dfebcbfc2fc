/*
 * Compares and searches byte strings, ignoring case for ASCII letters only, so other characters
 * must match byte for byte. Contains and Equals both rest on IndexOf, and an unknown comparison
 * kind counts as no match.
 */
#include "game/Scripts/Common/StringExtensions.h"

#include <algorithm>

namespace zg {
namespace {

// Not std::tolower: that one follows the C locale, which a player's device may set.
char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool Known(StringComparison comp) {
    return comp == StringComparison::Ordinal || comp == StringComparison::OrdinalIgnoreCase;
}

} // namespace

bool StringExtensions::Contains(std::string_view str, std::optional<std::string_view> substring,
                                StringComparison comp) {
    if (!substring || !Known(comp)) return false;
    return IndexOf(str, *substring, comp) >= 0;
}

bool StringExtensions::Equals(std::string_view a, std::string_view b, StringComparison comp) {
    // With equal sizes a match can only begin at 0, so finding one there means the whole strings
    // agree.
    return a.size() == b.size() && IndexOf(a, b, comp) == 0;
}

int32_t StringExtensions::IndexOf(std::string_view str, std::string_view substring, StringComparison comp) {
    if (!Known(comp)) return -1;
    if (comp == StringComparison::Ordinal) {
        const size_t at = str.find(substring);
        return at == std::string_view::npos ? -1 : static_cast<int32_t>(at);
    }
    const auto same = [](char a, char b) { return FoldAscii(a) == FoldAscii(b); };
    const std::string_view::const_iterator at =
        std::search(str.begin(), str.end(), substring.begin(), substring.end(), same);
    // An empty substring is found at 0. In an empty str that position is also the end, so the end
    // alone does not prove a miss.
    if (at == str.end() && !substring.empty()) return -1;
    return static_cast<int32_t>(at - str.begin());
}

} // namespace zg
