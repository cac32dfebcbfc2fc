#pragma once
// RequestParser reads one line of the driver's protocol, the reader that
// scripts, the socket and recordings share: a request is a JSON object
// {"id": any, "cmd": NAME, ...arguments}. It takes any bytes. A line that is
// longer than MaxLine, nested deeper than MaxDepth, not JSON, with an object
// that names a key twice, not an object, or without a command name is refused
// with the reason, never a crash; the id is kept when it could be read, so the
// refusal still reaches the request it answers. Only the shape is checked
// here: each command checks its own arguments.
//
// A key named twice is refused rather than resolved to one of its values:
// {"cmd": "scene", "cmd": "quit"} would otherwise mean whichever a reader
// happened to keep.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace zg::driver {

using Json = nlohmann::ordered_json;

class RequestParser {
public:
    static constexpr size_t MaxLine = size_t{1} << 20;
    static constexpr int MaxDepth = 64;

    // False with the reason in error; id is the request's id, or null.
    static bool Parse(std::string_view line, Json& request, Json& id, std::string& error);
    // Any JSON value on a line, within the same limits; false with the reason.
    static bool ParseValue(std::string_view line, Json& value, std::string& error);
    // A line with nothing on it but blanks, or a comment ('#' first), asks nothing.
    static bool IsBlank(std::string_view line);
    // The next line of a file of lines, without its newline or a '\r' before
    // it; false at the end. A line longer than MaxLine comes back cut to
    // MaxLine + 1 bytes, which Parse refuses, so no line is ever held whole
    // however long it is.
    static bool ReadLine(std::istream& in, std::string& line);

    // A JSON integer from low to high, read exactly: 18446744073709551615 is
    // not -1, and 2.0 is no integer.
    static bool Integer(const Json& v, int64_t low, int64_t high, int64_t& out);
};

} // namespace zg::driver
