#pragma once
// PlacementNetwork is the simulated placement-based advertising network: adverts
// are named by placement; Load asks for one, IsReady says whether one is loaded
// (the default placement when no name is given), Show plays it, and the
// listeners hear ready, error, start and finish (failed, skipped or finished)
// on the network's own thread, after the configured latency, as a real SDK
// raises them. Like the unit network its thread (or the main thread, without
// threads) is a producer of the main-thread dispatcher, and it lives between
// the engine's start and end.
//
// A load fills by the configured chance or reports an error. A shown placement
// is spent until it is loaded again. Showing one that is not ready finishes it
// as failed at once; so does showing while another advert of this network is
// still on screen. Whether the network is supported on the device is the
// configuration's placementSupported, read when the network is made. Calls are
// for the main thread; listeners must outlive the network.

#include "sdk/PlacementListener.h"

#include <memory>
#include <string>

namespace zg::sdk {

class PlacementNetworkCore;

class PlacementNetwork {
public:
    PlacementNetwork();
    ~PlacementNetwork();
    PlacementNetwork(const PlacementNetwork&) = delete;
    PlacementNetwork& operator=(const PlacementNetwork&) = delete;

    bool IsSupported() const { return _supported; }
    void AddListener(PlacementListener* listener);
    void Initialize(const std::string& gameId);
    void Load(const std::string& placementId);
    bool IsReady() const;
    bool IsReady(const std::string& placementId) const;
    void Show(const std::string& placementId);

private:
    bool _supported;
    std::shared_ptr<PlacementNetworkCore> _core;
};

} // namespace zg::sdk
