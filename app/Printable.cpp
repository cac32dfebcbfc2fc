/*
 * Builds a one-line copy of text, byte by byte.
 */
#include "Printable.h"

#include <fmt/format.h>

namespace zg {

std::string Printable(const std::string& text) {
    constexpr size_t kMax = 200;
    std::string out;
    for (size_t i = 0; i < text.size() && i < kMax; ++i) {
        // Unsigned, since a byte of a UTF-8 character can be a negative char, pass for a control
        // byte and be escaped.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f)
            out += fmt::format("\\x{:02x}", c);
        else
            out += static_cast<char>(c);
    }
    if (text.size() > kMax) out += "...";
    return out;
}

} // namespace zg
