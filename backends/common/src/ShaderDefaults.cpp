#include "backends/common/ShaderDefaults.h"

#include "engine/FloatChars.h"
#include "engine/Log.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace zg::gl {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The words of a line, split at blanks.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        size_t end = at;
        while (end < line.size() && !IsBlank(line[end]))
            ++end;
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

} // namespace

std::map<std::string, float> ShaderDefaults::Read(std::string_view source, std::string_view file) {
    std::map<std::string, float> defaults;
    int lineNumber = 0;
    for (size_t start = 0; start <= source.size();) {
        size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        const std::string_view line = source.substr(start, end - start);
        // After the last line this is size + 1, which ends the loop.
        start = end + 1;
        ++lineNumber;
        // A directive; GLSL lets blanks stand before and after its #.
        const size_t hash = line.find_first_not_of(" \t\r");
        if (hash == std::string_view::npos || line[hash] != '#') continue;
        const std::vector<std::string_view> words = Words(line.substr(hash + 1));
        if (words.size() < 2 || words[0] != "pragma" || words[1] != "default") continue;
        float value = 0.f;
        bool read = words.size() == 4;
        if (read) {
            const std::string_view number = words[3];
            const char* last = number.data() + number.size();
            const std::from_chars_result parsed = FloatChars::Parse(number.data(), last, value);
            // The whole word must be used up, so "0.5f" is refused, as are infinities and NaN.
            read = parsed.ec == std::errc() && parsed.ptr == last && std::isfinite(value);
        }
        if (!read) {
            Debug::LogError("{0}: line {1}: a default is \"#pragma default NAME NUMBER\", not \"{2}\"", file,
                            lineNumber, line);
            continue;
        }
        // A name given twice keeps its last value.
        defaults[std::string(words[2])] = value;
    }
    return defaults;
}

} // namespace zg::gl
