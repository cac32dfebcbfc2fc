/*
 * Wraps text into lines no wider than a limit, with the caller's measure function giving the
 * widths. Break splits the text at newlines and decodes each paragraph into characters that
 * remember their byte offsets, so every cut falls between characters. It then takes lines
 * greedily: the last allowed break that fits, or a cut inside a word when there is none.
 * BreakBefore decides where a break is allowed.
 */
#include "backends/common/LineBreaker.h"

#include <cstdint>

namespace zg {

namespace {

struct CodePoint {
    uint32_t value;
    size_t at; // byte offset
};

// Malformed bytes count as one character each, so nothing is lost or loops.
std::vector<CodePoint> Decode(std::string_view s) {
    std::vector<CodePoint> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xE4 >> 4 is 0xE, so three bytes. A stray continuation
        // byte falls through to 1.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
        uint32_t v = n == 1 ? c : n == 2 ? c & 0x1f : n == 3 ? c & 0x0f : c & 0x07;
        size_t k = 1;
        for (; k < n && i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xc0) == 0x80; ++k)
            v = v << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        // A sequence cut short yields its lead byte alone, and decoding resumes at the very next
        // byte.
        out.push_back({k == n ? v : c, i});
        i += k == n ? n : 1;
    }
    return out;
}

bool IsSpace(uint32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

bool IsCjk(uint32_t c) {
    return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7af) || (c >= 0xf900 && c <= 0xfaff) ||
           (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xffef) || (c >= 0x20000 && c <= 0x3ffff);
}

bool In(uint32_t c, std::u32string_view set) {
    return set.find(static_cast<char32_t>(c)) != std::u32string_view::npos;
}

// Punctuation that may not start a line, and brackets that may not end one.
bool ClosesLine(uint32_t c) {
    return In(c, U"，。、；：？！）」』】〕〉》”’…·％．,.!?;:)]}%");
}
bool OpensLine(uint32_t c) {
    return In(c, U"（「『【〔〈《“‘([{");
}

// The refusals come first, so a closing mark stays with the character before it even between CJK
// characters. Otherwise a break needs a space before it or a CJK character on either side; Latin
// words stay whole.
bool BreakBefore(uint32_t previous, uint32_t c) {
    if (ClosesLine(c) || OpensLine(previous) || IsSpace(c)) return false;
    return IsSpace(previous) || IsCjk(previous) || IsCjk(c);
}

} // namespace

std::vector<std::string> LineBreaker::Break(std::string_view text, int maxWidth, const Measure& measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t newline = text.find('\n', start);
        const std::string_view paragraph =
            text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        // One past the end stops the loop, while a newline as the last character still gives a
        // final empty line.
        start = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
        if (maxWidth <= 0) {
            lines.emplace_back(paragraph);
            continue;
        }
        const std::vector<CodePoint> cps = Decode(paragraph);
        const size_t n = cps.size();
        const auto byteAt = [&](size_t i) { return i < n ? cps[i].at : paragraph.size(); };
        // The text of characters [from, to) without the spaces at its end.
        const auto piece = [&](size_t from, size_t to) {
            while (to > from && IsSpace(cps[to - 1].value))
                --to;
            return paragraph.substr(byteAt(from), byteAt(to) - byteAt(from));
        };
        size_t from = 0;
        if (n == 0) lines.emplace_back();
        while (from < n) {
            if (measure(piece(from, n)) <= maxWidth) {
                lines.emplace_back(piece(from, n));
                break;
            }
            // The last break that still fits; widths only grow along a line.
            size_t cut = 0;
            for (size_t i = from + 1; i < n; ++i) {
                if (!BreakBefore(cps[i - 1].value, cps[i].value)) continue;
                if (measure(piece(from, i)) > maxWidth) break;
                cut = i;
            }
            // Zero can stand for "none found", as a real break is at least from + 1.
            if (cut == 0) {
                // Nothing breaks soon enough: as many characters as fit, one at least.
                cut = from + 1;
                while (cut < n && measure(piece(from, cut + 1)) <= maxWidth)
                    ++cut;
            }
            lines.emplace_back(piece(from, cut));
            from = cut;
            // Spaces at the break are dropped, so the next line does not start with them; those
            // opening a paragraph stay.
            while (from < n && IsSpace(cps[from].value))
                ++from;
        }
    }
    return lines;
}

} // namespace zg
