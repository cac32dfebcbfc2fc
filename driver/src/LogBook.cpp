/*
 * Moves captured log lines into a bounded history and answers queries on it by running line
 * number; both queries drain the capture first, so they see the newest lines.
 */
#include "driver/LogBook.h"

#include <algorithm>

namespace zg::driver {

const char* LogBook::LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void LogBook::Drain() {
    for (const LogCapture::Line& line : _capture.Lines())
        _lines.push_back(line);
    _capture.Clear();
    // _first goes up with each line dropped, so the lines that stay keep their numbers.
    while (_lines.size() > Keep) {
        _lines.pop_front();
        ++_first;
    }
}

Json LogBook::Since(int64_t from, std::optional<LogLevel> least) {
    Drain();
    Json out = Json::object();
    out["mark"] = mark();
    Json lines = Json::array();
    const int64_t start = std::max(from, _first);
    for (int64_t i = start; i < mark(); ++i) {
        const LogCapture::Line& line = _lines[static_cast<size_t>(i - _first)];
        // Relies on LogLevel's values rising with severity.
        if (least && static_cast<int>(line.level) < static_cast<int>(*least)) continue;
        lines.push_back(Json{{"level", LevelName(line.level)}, {"text", line.text}});
    }
    out["lines"] = std::move(lines);
    if (from < _first) out["dropped"] = _first - from;
    return out;
}

bool LogBook::LoggedError(int64_t from, const std::string& text) {
    Drain();
    // An error already trimmed from the front is not found.
    for (int64_t i = std::max(from, _first); i < mark(); ++i) {
        const LogCapture::Line& line = _lines[static_cast<size_t>(i - _first)];
        if (line.level == LogLevel::Error && line.text == text) return true;
    }
    return false;
}

} // namespace zg::driver
