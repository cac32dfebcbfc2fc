#pragma once
// Analytics is the simulated analytics service. Start records one line of JSON,
// {"time": ..., "key": ..., "channel": ...}, in analytics.jsonl in the data dir
// (Simulation::SetDataDir); it records nothing else. Its own log lines are off
// unless SetLogEnabled(true). Main thread only.

#include <string>

namespace zg::sdk {

class Analytics {
public:
    static void Start(const std::string& appKey, const std::string& channel);
    static void SetLogEnabled(bool on);
};

} // namespace zg::sdk
