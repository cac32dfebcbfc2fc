// Any bytes as the --ads settings (and the `ads` command's and a recording's):
// applied over the headless defaults, they either apply, leaving every value in
// its range, or are refused with one line that says why and change nothing.

#include "sdk/AdsConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool InRanges(const zg::sdk::AdsConfig& c) {
    for (const auto& network : c.fill)
        for (const double f : network)
            if (!(f >= 0 && f <= 1)) return false;
    return c.latency >= 0 && c.latency <= 60 && c.length >= 0.1 &&
           c.length <= zg::sdk::AdsConfig::MaxLength && c.leaveAfter >= 0 &&
           c.leaveAfter <= zg::sdk::AdsConfig::MaxLength;
}

bool Same(const zg::sdk::AdsConfig& a, const zg::sdk::AdsConfig& b) {
    for (int n = 0; n < 2; ++n)
        for (int k = 0; k < 2; ++k)
            if (a.fill[n][k] != b.fill[n][k]) return false;
    return a.latency == b.latency && a.length == b.length && a.leaveAfter == b.leaveAfter &&
           a.placementSupported == b.placementSupported && a.viewer == b.viewer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string settings(reinterpret_cast<const char*>(data), size);
    const zg::sdk::AdsConfig before = zg::sdk::AdsConfig::Headless();
    zg::sdk::AdsConfig config = before;
    std::string error;
    if (config.Apply(settings, error)) {
        if (!InRanges(config)) std::abort();
    } else if (error.empty() || error.find('\n') != std::string::npos || !Same(config, before)) {
        std::abort();
    }
    return 0;
}
