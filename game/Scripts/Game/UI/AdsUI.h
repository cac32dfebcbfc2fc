#pragma once
// AdsUI is the pair of timed reward panels; for now it holds the two reward boosts.
// Each countdown is the seconds left of its boost, never negative, never stored, and
// kept across scene loads: Countdown0 doubles kill rewards, Countdown1 speeds up the
// home scene's fire rate.

#include <cstdint>

namespace zg {

class AdsUI {
public:
    static int32_t Countdown0;
    static int32_t Countdown1;
};

} // namespace zg
