#pragma once
// Simulation is the control panel of the simulated outside services, for the
// app, tests and the automation driver: the ad networks' configuration, the
// viewer that shows adverts, and the data dir the analytics record goes to.
// Main thread only. A network reads the configuration when the game asks it
// for something (a load, a show), so a change applies from the next request on.

#include "sdk/AdsConfig.h"

#include <memory>
#include <string>

namespace zg::sdk {

class AdViewer;

class Simulation {
public:
    static void Configure(const AdsConfig& config);
    static const AdsConfig& Ads();
    // null sets the headless viewer back.
    static void SetViewer(std::shared_ptr<AdViewer> viewer);
    static AdViewer& Viewer();
    // Empty: nothing is recorded.
    static void SetDataDir(const std::string& dir);
    static const std::string& DataDir();
    // Whether the networks made from now on raise their events on threads of
    // their own (the default) or on the main thread at the start of a frame; the
    // run is the same. A build without threads (ZG_THREADS off, as in the
    // browser) has only the main thread: NetworkThreads is false there.
    static void SetNetworkThreads(bool threads);
    static bool NetworkThreads();
};

} // namespace zg::sdk
