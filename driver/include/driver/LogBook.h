#pragma once
// LogBook keeps the game's log lines for the `log` command. Every line logged
// while it lives gets a number, from 0; a mark is the number of the next line,
// so "since mark m" is the lines logged after the reply that gave m. The last
// Keep lines are kept; older ones are dropped and the reply says how many.
// Drain takes the lines logged so far; the driver calls it after every frame
// and before it answers. A run of the driver makes its log book before the
// first scene loads (DriverOptions::log), so the lines that scene wrote as it
// woke are the first ones.

#include "driver/RequestParser.h"

#include "engine/Log.h"

#include <cstdint>
#include <deque>
#include <optional>

namespace zg::driver {

class LogBook {
public:
    static constexpr size_t Keep = 10000;

    void Drain();
    int64_t mark() const { return _first + static_cast<int64_t>(_lines.size()); }
    // {mark, lines: [{level, text}], dropped?} for the lines from from on, at
    // least as severe as least when given.
    Json Since(int64_t from, std::optional<LogLevel> least);
    // Whether an error line with this text was logged since from.
    bool LoggedError(int64_t from, const std::string& text);

    static const char* LevelName(LogLevel level);

private:
    LogCapture _capture;
    std::deque<LogCapture::Line> _lines;
    int64_t _first = 0; // the number of _lines.front()
};

} // namespace zg::driver
