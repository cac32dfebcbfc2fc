/*
 * Holds the settings that the simulated networks share across the process, each in a
 * function-local static built on first use, so they can be read during static initialization too.
 * The networks read the seed and the thread choice only when constructed, but fill, latency and
 * viewer at each call.
 */
#include "sdk/Simulation.h"

#include "sdk/HeadlessViewer.h"

namespace zg::sdk {
namespace {

AdsConfig& Config() {
    static AdsConfig c = AdsConfig::Headless();
    return c;
}

std::shared_ptr<AdViewer>& CurrentViewer() {
    static std::shared_ptr<AdViewer> v = std::make_shared<HeadlessViewer>();
    return v;
}

std::string& Dir() {
    static std::string d;
    return d;
}

bool& Threads() {
    static bool t = ZG_THREADS;
    return t;
}

} // namespace

void Simulation::Configure(const AdsConfig& config) {
    Config() = config;
}

const AdsConfig& Simulation::Ads() {
    return Config();
}

void Simulation::SetViewer(std::shared_ptr<AdViewer> viewer) {
    // Null brings back a headless viewer, so Viewer has an object to dereference.
    CurrentViewer() = viewer ? std::move(viewer) : std::make_shared<HeadlessViewer>();
}

AdViewer& Simulation::Viewer() {
    return *CurrentViewer();
}

void Simulation::SetDataDir(const std::string& dir) {
    Dir() = dir;
}

const std::string& Simulation::DataDir() {
    return Dir();
}

void Simulation::SetNetworkThreads(bool threads) {
    // Stays false in a build without threads, whatever is asked.
    Threads() = ZG_THREADS && threads;
}

bool Simulation::NetworkThreads() {
    return Threads();
}

} // namespace zg::sdk
