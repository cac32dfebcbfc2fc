/*
 * Produces random numbers with xoshiro128** from one global state, seeded through SplitMix64. The
 * same seed gives the same sequence, and every draw advances the state that all callers share.
 * Nothing locks it, so draws must not overlap between threads.
 */
#include "engine/Random.h"

namespace zg {
namespace {

uint32_t g_s[4] = {1, 2, 3, 4};

uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint32_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

} // namespace

void Random::InitState(uint32_t seed) {
    uint64_t x = seed;
    for (uint32_t& s : g_s)
        s = SplitMix(x);
    // An all-zero state would never change and would yield only zeros.
    if ((g_s[0] | g_s[1] | g_s[2] | g_s[3]) == 0) g_s[0] = 1;
}

uint32_t Random::NextUInt() {
    const uint32_t result = Rotl(g_s[1] * 5, 7) * 9;
    const uint32_t t = g_s[1] << 9;
    g_s[2] ^= g_s[0];
    g_s[3] ^= g_s[1];
    g_s[1] ^= g_s[2];
    g_s[0] ^= g_s[3];
    g_s[2] ^= t;
    g_s[3] = Rotl(g_s[3], 11);
    return result;
}

// max is exclusive, and an empty range returns min without a draw. For -2 to 3 the span is 5 and
// the limit 4294967295, so only the top value is redrawn; r = 7 gives -2 + 2 = 0.
int32_t Random::Range(int32_t min, int32_t max) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t r;
    do
        r = NextUInt();
    while (r >= limit);
    return static_cast<int32_t>(min + static_cast<int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    return static_cast<float>(NextUInt() >> 8) / 16777215.f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

} // namespace zg
