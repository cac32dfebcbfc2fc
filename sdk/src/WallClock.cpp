/*
 * Turns the engine's time since startup into a calendar time counted from the start of 2024, and
 * prints such times by splitting off the whole day first. Fractions are dropped in print: 90.5
 * seconds reads 2024-01-01 00:01:30.
 */
#include "sdk/WallClock.h"

#include "engine/Time.h"

#include <fmt/format.h>

namespace zg::sdk {

WallClock::TimePoint WallClock::Now() {
    using namespace std::chrono;
    constexpr sys_days day = year{2024} / January / 1;
    return TimePoint(day) + round<microseconds>(duration<double>(Time::realtimeSinceStartup()));
}

std::string WallClock::Text(TimePoint t) {
    using namespace std::chrono;
    const sys_days day = floor<days>(t);
    const year_month_day ymd(day);
    const hh_mm_ss<seconds> hms(floor<seconds>(t - day));
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                       hms.hours().count(), hms.minutes().count(), hms.seconds().count());
}

} // namespace zg::sdk
