#pragma once
// RecordedInput is how a recording writes an input event, and reads it back
// exactly: positions are the floats the frame took in, so a replay pushes the
// same events. {"e": "down"|"move"|"up", "at": [x, y], "p": pointer},
// {"e": "scroll", "by": [x, y]}, {"e": "keydown"|"keyup", "key": "Escape"}.

#include "driver/RequestParser.h"

#include "engine/internal/InputQueue.h"

#include <string>

namespace zg::driver {

class RecordedInput {
public:
    static Json Write(const detail::InputEvent& e);
    static bool Read(const Json& v, detail::InputEvent& e, std::string& error);
};

} // namespace zg::driver
