#pragma once
// SimRandom is a network's own source of chance (splitmix64): the same seed
// gives the same draws on every platform and library, and it never touches the
// game's random state.

#include <cstdint>

namespace zg::sdk {

class SimRandom {
public:
    explicit SimRandom(uint64_t seed) : _state(seed) {}

    uint64_t Next() {
        uint64_t z = (_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // True with probability p; 1 always, 0 never.
    bool Chance(double p) {
        if (p >= 1) return true;
        if (p <= 0) return false;
        return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p;
    }

private:
    uint64_t _state;
};

} // namespace zg::sdk
