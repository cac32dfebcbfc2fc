/*
 * Turns one line of input into a request object, or into a message naming the first thing wrong
 * with it. Lines that IsBlank accepts carry no request, and the rest go to Parse. Parse checks
 * length first, then nesting through Depth, and only then runs the JSON parser and looks at the
 * object's shape.
 */
#include "driver/RequestParser.h"

#include <algorithm>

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

} // namespace

bool RequestParser::IsBlank(std::string_view line) {
    const size_t first = line.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos || line[first] == '#';
}

bool RequestParser::Parse(std::string_view line, Json& request, Json& id, std::string& error) {
    // Cleared before the first check, so a line that fails early leaves null and not the caller's
    // old id.
    id = nullptr;
    if (line.size() > MaxLine) {
        error = "the line is longer than " + std::to_string(MaxLine) + " bytes";
        return false;
    }
    if (Depth(line) > MaxDepth) {
        error = "the request is nested deeper than " + std::to_string(MaxDepth) + " levels";
        return false;
    }
    try {
        request = Json::parse(line.begin(), line.end());
    } catch (const Json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." without its code.
        std::string what = e.what();
        const size_t code = what.find("] ");
        error = "not JSON: " + (code == std::string::npos ? what : what.substr(code + 2));
        return false;
    }
    if (!request.is_object()) {
        error = "a request is a JSON object such as {\"cmd\": \"scene\"}";
        return false;
    }
    // Taken before cmd is checked, so a failure over cmd still leaves the request's own id for the
    // reply.
    if (request.contains("id")) id = request["id"];
    if (!request.contains("cmd") || !request["cmd"].is_string()) {
        error = "a request needs \"cmd\", the name of a command";
        return false;
    }
    return true;
}

} // namespace zg::driver
