#pragma once
// Random is the game's one source of chance, seeded per run so that the same
// seed gives the same run. Integer ranges include the lower bound and exclude
// the upper; real ranges include both ends. The generator is our own
// (xoshiro128**), so sequences are the same on every platform and library.

#include <cstdint>

namespace zg {

class Random {
public:
    static void InitState(uint32_t seed);
    // [min, max); min when max <= min.
    static int32_t Range(int32_t min, int32_t max);
    // [min, max], both ends included.
    static float Range(float min, float max);
    // [0, 1], both ends included.
    static float value();
    static uint32_t NextUInt();
};

} // namespace zg
