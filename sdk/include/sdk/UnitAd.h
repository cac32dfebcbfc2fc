#pragma once
// UnitAd is one advert of the unit network for one unit id, interstitial or
// rewarded: load it with a request, show it once it is loaded, destroy it when
// done. Its events are raised on the network's thread (see UnitNetwork), never
// in the game's own code: a handler only hands the event on to the main thread.
// Set the handlers before the first LoadAd and leave them alone afterwards. A
// destroyed advert raises nothing more. An advert belongs to its network: use it
// only while the network lives. Loading, showing and destroying are for the main
// thread.
//
// The outcome of a load is the network's: it fills by the configured chance
// after the configured latency, or fails with "no fill"; a unit id that is not
// of the network's form fails at once. A shown advert is spent: IsLoaded is
// false from the show on. Only one advert of a network is on screen at a time;
// showing another meanwhile fails to show.

#include "sdk/AdKind.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace zg::sdk {

class UnitNetworkCore;

struct AdRequest {};

struct ResponseInfo {
    std::string responseId;
    std::string ToString() const;
};

struct LoadAdError {
    int code = 0;
    std::string message;
    ResponseInfo response;
    std::string ToString() const;
    const ResponseInfo& GetResponseInfo() const { return response; }
};

struct AdError {
    std::string message;
};

struct Reward {
    double amount = 0;
    std::string type;
};

class UnitAd : public std::enable_shared_from_this<UnitAd> {
public:
    std::function<void()> OnLoaded;
    std::function<void(const LoadAdError&)> OnFailedToLoad;
    std::function<void()> OnOpening;
    std::function<void(const AdError&)> OnFailedToShow;
    std::function<void(const Reward&)> OnEarnedReward;
    std::function<void()> OnClosed;

    UnitAd(std::weak_ptr<UnitNetworkCore> network, AdKind kind, std::string unitId, uint64_t serial);

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    void Destroy();

    AdKind kind() const { return _kind; }
    const std::string& unitId() const { return _unitId; }

private:
    friend class UnitNetworkCore;
    enum class State { New, Loading, Loaded, Failed, Showing, Shown, Destroyed };

    std::weak_ptr<UnitNetworkCore> _network;
    const AdKind _kind;
    const std::string _unitId;
    const uint64_t _serial;
    mutable std::mutex _mutex;
    State _state = State::New;
};

} // namespace zg::sdk
