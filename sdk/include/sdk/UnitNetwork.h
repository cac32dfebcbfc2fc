#pragma once
// UnitNetwork is the simulated interstitial-and-rewarded advertising network: it
// makes adverts for unit ids (UnitAd) and runs on a thread of its own, which
// raises every event of its adverts, after the configured latency, as a real
// network's SDK does; when Simulation::NetworkThreads() is false (always, in a
// build without threads) the main thread raises them at the start of a frame
// instead. Either is a producer of the main-thread dispatcher: an event due at
// real time t reaches a handler that posts to the main thread at the first
// frame whose real time is at or past t, on every run and in both forms alike.
// Create it on the main thread after the engine has started and destroy it
// before the engine goes; destroying it stops its thread, and its adverts raise
// nothing more.
//
// Unit ids have the network's form: PublisherPrefix, a 16-digit publisher
// number, a slash and a 10-digit unit number.

#include "sdk/UnitAd.h"

#include <functional>
#include <memory>
#include <string>

namespace zg::sdk {

class UnitNetwork {
public:
    static constexpr const char* PublisherPrefix = "zg-app-pub-";

    UnitNetwork();
    ~UnitNetwork();
    UnitNetwork(const UnitNetwork&) = delete;
    UnitNetwork& operator=(const UnitNetwork&) = delete;

    // onComplete, if set, runs on the network's thread once it is ready.
    void Initialize(std::function<void()> onComplete);
    std::shared_ptr<UnitAd> CreateAd(AdKind kind, const std::string& unitId);

    static bool IsUnitId(const std::string& id);

private:
    std::shared_ptr<UnitNetworkCore> _core;
};

} // namespace zg::sdk
