#pragma once
// RequestParser reads one line of the driver's protocol, the reader that scripts
// and the socket share: a request is a JSON object {"id": any, "cmd": NAME,
// ...arguments}. It takes any bytes. A line that is longer than MaxLine, nested
// deeper than MaxDepth, not JSON, not an object, or without a command name is
// refused with the reason, never a crash; the id is kept when it could be read,
// so the refusal still reaches the request it answers. Only the shape is
// checked here: each command checks its own arguments.

#include <nlohmann/json.hpp>

#include <cstddef>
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
    // A line with nothing on it but blanks, or a comment ('#' first), asks nothing.
    static bool IsBlank(std::string_view line);
};

} // namespace zg::driver
