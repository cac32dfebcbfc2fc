#include "driver/RequestParser.h"

#include <algorithm>
#include <istream>
#include <streambuf>
#include <unordered_set>
#include <vector>

namespace zg::driver {
namespace {

// The deepest nesting of arrays and objects, outside strings; stops counting
// once past the limit, so a line of brackets costs one pass and no recursion.
int Depth(std::string_view text) {
    // Brackets inside strings do not count, so {"a":"[["} has depth 1. The escaped flag keeps a \"
    // from ending the string early.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > RequestParser::MaxDepth) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The key an object names twice (the first such), and the key of the
// outermost object it is found under (itself when it is one of those).
struct NamedTwice {
    std::string key, under;
};

bool ReadJson(std::string_view line, Json& value, std::string& error, NamedTwice& twice) {
    if (line.size() > RequestParser::MaxLine) {
        error = "the line is longer than " + std::to_string(RequestParser::MaxLine) + " bytes";
        return false;
    }
    if (Depth(line) > RequestParser::MaxDepth) {
        error = "the line is nested deeper than " + std::to_string(RequestParser::MaxDepth) + " levels";
        return false;
    }
    // The keys of each object still open, innermost last.
    std::vector<std::unordered_set<std::string>> open;
    std::string outer; // the outermost object's key being read
    const Json::parser_callback_t keys = [&open, &outer, &twice](int, Json::parse_event_t event,
                                                                 Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            open.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            open.pop_back();
        } else if (event == Json::parse_event_t::key && twice.key.empty() && !open.empty()) {
            const std::string& key = parsed.get_ref<const std::string&>();
            if (open.size() == 1) outer = key;
            if (!open.back().insert(key).second) {
                twice.key = key;
                twice.under = outer;
            }
        }
        return true;
    };
    try {
        value = Json::parse(line.begin(), line.end(), keys);
    } catch (const Json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." without its code.
        std::string what = e.what();
        const size_t code = what.find("] ");
        error = "not JSON: " + (code == std::string::npos ? what : what.substr(code + 2));
        return false;
    }
    if (!twice.key.empty()) {
        error = "the key " +
                Json(twice.key).dump(-1, ' ', false, Json::error_handler_t::replace).substr(0, 200) +
                " is given twice in one object";
        return false;
    }
    return true;
}

} // namespace

bool RequestParser::IsBlank(std::string_view line) {
    const size_t first = line.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos || line[first] == '#';
}

bool RequestParser::ReadLine(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (!buffer) return false;
    bool any = false;
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
        any = true;
        if (c == '\n') break;
        if (line.size() <= MaxLine) line.push_back(static_cast<char>(c));
    }
    if (!any) {
        in.setstate(std::ios::eofbit);
        return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool RequestParser::ParseValue(std::string_view line, Json& value, std::string& error) {
    NamedTwice ignored;
    return ReadJson(line, value, error, ignored);
}

bool RequestParser::Parse(std::string_view line, Json& request, Json& id, std::string& error) {
    id = nullptr;
    NamedTwice twice;
    if (!ReadJson(line, request, error, twice)) {
        // A request that names one of its own arguments twice still has the
        // id it gave, unless the id is what it named twice.
        if (!twice.key.empty() && twice.under != "id" && request.is_object() && request.contains("id"))
            id = request["id"];
        return false;
    }
    if (!request.is_object()) {
        error = "a request is a JSON object such as {\"cmd\": \"scene\"}";
        return false;
    }
    if (request.contains("id")) id = request["id"];
    if (!request.contains("cmd") || !request["cmd"].is_string()) {
        error = "a request needs \"cmd\", the name of a command";
        return false;
    }
    return true;
}

bool RequestParser::Integer(const Json& v, int64_t low, int64_t high, int64_t& out) {
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (high < 0 || u > static_cast<uint64_t>(high) || static_cast<int64_t>(u) < low) return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    if (!v.is_number_integer()) return false;
    const int64_t i = v.get<int64_t>();
    if (i < low || i > high) return false;
    out = i;
    return true;
}

} // namespace zg::driver
