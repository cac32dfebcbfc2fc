#pragma once
// WallClock is the device's date and time as the simulated platform gives it: a
// fixed day (2024-01-01 00:00:00, local time) plus the engine's real time, so
// that a run that reads the clock repeats exactly. Text is the platform's
// default text for a date and time, "2024-01-01 00:00:30", to the second.
// Main thread only (it reads Time).

#include <chrono>
#include <string>

namespace zg::sdk {

class WallClock {
public:
    using TimePoint = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

    static TimePoint Now();
    static std::string Text(TimePoint t);
};

} // namespace zg::sdk
