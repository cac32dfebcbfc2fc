/*
 * An advert's state changes under its own lock, on the game's side in LoadAd, Show and Destroy,
 * and in the core when an event is raised. LoadAd sends the core a command; Show gives the viewer
 * an object that turns each answer into a command for one of the core's Raise methods. Commands
 * and events hold the advert by shared pointer, so it lives until they are done, while the network
 * is held weakly and its end turns the calls into no-ops.
 */
#include "sdk/UnitAd.h"

#include "UnitNetworkCore.h"

#include "engine/Time.h"
#include "sdk/AdViewer.h"
#include "sdk/Simulation.h"

#include <algorithm>

namespace zg::sdk {
namespace {

// The viewer's answers about one showing of a unit advert, turned into the
// advert's events on the network's thread.
class UnitShowingEvents final : public AdShowingEvents {
public:
    // The advert is held strongly, so the game may let go of its own pointer while the advert is
    // on screen and still get the events.
    UnitShowingEvents(std::weak_ptr<UnitNetworkCore> network, std::shared_ptr<UnitAd> ad)
        : _network(std::move(network)), _ad(std::move(ad)) {}

    void Opened(double at) override {
        Send([ad = _ad, at = When(at)](UnitNetworkCore& n) { n.RaiseOpening(ad, at); });
    }
    void Completed(double at) override {
        // The reward is copied at the moment of completion, so a Configure made before the event
        // is raised does not change it.
        const AdsConfig& c = Simulation::Ads();
        Send([ad = _ad, at = When(at), reward = Reward{c.rewardAmount, c.rewardType}](UnitNetworkCore& n) {
            n.RaiseReward(ad, at, reward);
        });
    }
    void Closed(double at) override {
        Send([ad = _ad, at = When(at)](UnitNetworkCore& n) { n.RaiseClosed(ad, at); });
    }
    void FailedToShow(double at, const std::string& message) override {
        Send(
            [ad = _ad, at = When(at), message](UnitNetworkCore& n) { n.RaiseFailedToShow(ad, at, message); });
    }

private:
    // Moves a time already past up to the present: 3.0 becomes 3.2 when the clock reads 3.2.
    static double When(double at) { return std::max(at, Time::realtimeSinceStartup()); }
    void Send(std::function<void(UnitNetworkCore&)> step) {
        std::shared_ptr<UnitNetworkCore> network = _network.lock();
        if (!network) return;
        // Plain pointer: the command is stored inside the core it points to, and owning the core
        // from there would be a cycle.
        UnitNetworkCore* n = network.get();
        n->events().Command([n, step = std::move(step)] { step(*n); });
    }

    std::weak_ptr<UnitNetworkCore> _network;
    std::shared_ptr<UnitAd> _ad;
};

} // namespace

std::string ResponseInfo::ToString() const {
    return "{ \"ResponseId\": \"" + responseId + "\", \"Network\": \"simulated\" }";
}

std::string LoadAdError::ToString() const {
    return "Code: " + std::to_string(code) + ", Message: " + message;
}

UnitAd::UnitAd(std::weak_ptr<UnitNetworkCore> network, AdKind kind, std::string unitId, uint64_t serial)
    : _network(std::move(network)), _kind(kind), _unitId(std::move(unitId)), _serial(serial) {}

void UnitAd::LoadAd(const AdRequest&) {
    std::shared_ptr<UnitNetworkCore> network = _network.lock();
    if (!network) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Other states may load again. A Loaded advert goes back to Loading and cannot be shown
        // until the new answer arrives.
        if (_state == State::Destroyed || _state == State::Showing) return;
        _state = State::Loading;
    }
    const AdsConfig& c = Simulation::Ads();
    UnitNetworkCore* n = network.get();
    // shared_from_this needs the advert to be owned by a shared pointer already, as
    // UnitNetwork::CreateAd makes it.
    n->events().Command([n, self = shared_from_this(), at = Time::realtimeSinceStartup(),
                         fill = c.Fill(AdNetwork::Unit, _kind),
                         latency = c.latency] { n->RunLoad(self, at, fill, latency); });
}

bool UnitAd::IsLoaded() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state == State::Loaded;
}

void UnitAd::Show() {
    std::shared_ptr<UnitNetworkCore> network = _network.lock();
    if (!network) return;
    bool loaded = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A destroyed advert stays silent: not even a failure is reported.
        if (_state == State::Destroyed) return;
        loaded = _state == State::Loaded;
        // Marked in the same locked step as the test, so one load gives one showing.
        if (loaded) _state = State::Showing;
    }
    auto events = std::make_shared<UnitShowingEvents>(network, shared_from_this());
    const double now = Time::realtimeSinceStartup();
    if (!loaded) {
        // An advert that is still Loading keeps its state through this failure, and its load can
        // still succeed.
        events->FailedToShow(now, "The ad is not ready to be shown.");
        return;
    }
    // The advert is already marked Showing here. If the screen is taken, the failure event moves
    // it on to Shown, so the load is spent and a new one is needed.
    if (!network->TakeScreen(_serial)) {
        events->FailedToShow(now, "Another ad is being shown.");
        return;
    }
    const AdsConfig& c = Simulation::Ads();
    AdShowing showing;
    showing.kind = _kind;
    showing.name = _unitId;
    showing.length = c.length;
    showing.closableAfter = c.closableAfter;
    Simulation::Viewer().Show(showing, events);
}

void UnitAd::Destroy() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Destroyed is final: LoadAd refuses it, and events already scheduled check for it before
        // calling a handler.
        _state = State::Destroyed;
    }
    // Gives up the screen at once, without waiting for the viewer to close; it does nothing if
    // another advert holds it. The advert's lock is released first.
    if (std::shared_ptr<UnitNetworkCore> network = _network.lock()) network->FreeScreen(_serial);
}

} // namespace zg::sdk
