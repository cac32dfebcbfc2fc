#pragma once
// UnitNetworkCore is the inside of the unit network: its events' producer, its
// chance, the one advert that may be on screen, and the steps that run on the
// network's thread. Its
// adverts reach it through a weak pointer, so an advert that outlives the
// network simply does nothing.

#include "EventProducer.h"
#include "SimRandom.h"

#include "sdk/UnitAd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace zg::sdk {

class UnitNetworkCore {
public:
    // thread: its events on a thread of its own, else on the main thread.
    UnitNetworkCore(uint64_t seed, bool thread);

    EventProducer& events() { return _events; }
    uint64_t NextSerial() { return ++_serials; }

    // The screen: one advert at a time.
    bool TakeScreen(uint64_t serial);
    void FreeScreen(uint64_t serial);

    // ---- on the network's thread
    void RunLoad(const std::shared_ptr<UnitAd>& ad, double at, double fill, double latency);
    // Raises one event of ad at time at (now, or later): what it does to the
    // advert's state happens when it is raised.
    void RaiseOpening(const std::shared_ptr<UnitAd>& ad, double at);
    void RaiseReward(const std::shared_ptr<UnitAd>& ad, double at, Reward reward);
    void RaiseClosed(const std::shared_ptr<UnitAd>& ad, double at);
    void RaiseFailedToShow(const std::shared_ptr<UnitAd>& ad, double at, std::string message);

private:
    // Whether ad may still raise events; under the advert's lock.
    static bool Live(const UnitAd& ad);

    SimRandom _random;
    uint64_t _serials = 0;
    uint64_t _responses = 0;
    std::mutex _mutex;
    uint64_t _onScreen = 0;
    // Last: its thread starts once everything it uses exists.
    EventProducer _events;
};

} // namespace zg::sdk
