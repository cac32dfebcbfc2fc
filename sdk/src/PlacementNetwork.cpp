/*
 * The game's calls and the viewer's answers both end up as commands on the core's producer, with
 * the time and settings of the call copied in. Load and Show first change the placement's state in
 * the core on the calling thread, so a refusal is known at once; the listeners hear of results
 * later, from scheduled events. Each showing has its own number, which ties the viewer's answers
 * to the screen that the showing holds.
 */
#include "sdk/PlacementNetwork.h"

#include "PlacementNetworkCore.h"

#include "engine/Time.h"
#include "sdk/AdViewer.h"
#include "sdk/Simulation.h"

#include <algorithm>

namespace zg::sdk {
namespace {

// The viewer's answers about one showing of a placement, turned into the
// listeners' start and finish on the network's thread. A showing that is
// closed after it was completed finished; closed before, it was skipped.
class PlacementShowingEvents final : public AdShowingEvents {
public:
    // Holds the network weakly, so a viewer that keeps this object past the network's end does not
    // keep the core alive. The completed flag is shared because the scheduled events may outlive
    // this object.
    PlacementShowingEvents(std::weak_ptr<PlacementNetworkCore> network, std::string placement,
                           uint64_t showing)
        : _network(std::move(network)), _placement(std::move(placement)), _showing(showing),
          _completed(std::make_shared<bool>(false)) {}

    void Opened(double at) override {
        Send([p = _placement, at = When(at)](PlacementNetworkCore& n) { n.RaiseStart(p, at); });
    }
    void Completed(double at) override {
        Send([done = _completed, at = When(at)](PlacementNetworkCore& n) {
            // The flag is set when the event is raised, not when the viewer reports. With
            // completion due at 5 and closing at 5, the one scheduled first runs first, so a
            // completion reported before the close gives Finished.
            n.events().Schedule(at, [done] { *done = true; });
        });
    }
    void Closed(double at) override {
        Send([p = _placement, s = _showing, done = _completed, at = When(at)](PlacementNetworkCore& n) {
            // The flag is read inside the event for the same reason: read any earlier, it could
            // miss a completion that is scheduled but not yet raised.
            n.events().Schedule(at, [np = &n, p, s, done] {
                np->Finish(p, s, *done ? ShowResult::Finished : ShowResult::Skipped);
            });
        });
    }
    void FailedToShow(double at, const std::string&) override {
        Send([p = _placement, s = _showing, at = When(at)](PlacementNetworkCore& n) {
            n.RaiseFinish(p, s, at, ShowResult::Failed);
        });
    }

private:
    // An answer is never dated in the past: one given for 3.0 when the clock reads 3.2 is due at
    // 3.2, while one for 4.0 stays at 4.0.
    static double When(double at) { return std::max(at, Time::realtimeSinceStartup()); }
    void Send(std::function<void(PlacementNetworkCore&)> step) {
        std::shared_ptr<PlacementNetworkCore> network = _network.lock();
        if (!network) return;
        // The command waits in the core's own producer, so a plain pointer is enough there; a
        // shared one would make the core keep itself alive while it is queued.
        PlacementNetworkCore* n = network.get();
        n->events().Command([n, step = std::move(step)] { step(*n); });
    }

    std::weak_ptr<PlacementNetworkCore> _network;
    std::string _placement;
    uint64_t _showing;
    // Touched on the network's thread only.
    std::shared_ptr<bool> _completed;
};

} // namespace

PlacementNetwork::PlacementNetwork() : _supported(Simulation::Ads().placementSupported) {
    const AdsConfig& c = Simulation::Ads();
    // The unit network uses twice the seed plus 1, this one plus 2, so the two never start from
    // the same state: seed 7 gives 15 and 16. The cast comes first so that the product is formed
    // in 64 bits.
    _core = std::make_shared<PlacementNetworkCore>(static_cast<uint64_t>(c.seed) * 2 + 2, c.defaultPlacement,
                                                   c.rewardedPlacements, Simulation::NetworkThreads());
}

PlacementNetwork::~PlacementNetwork() {
    // Ends the producer while the core still exists, since its commands and events point into the
    // core.
    _core->events().Stop();
}

void PlacementNetwork::AddListener(PlacementListener* listener) {
    if (listener) _core->AddListener(listener);
}

void PlacementNetwork::Initialize(const std::string& gameId) {
    PlacementNetworkCore* n = _core.get();
    n->events().Command([n, gameId, at = Time::realtimeSinceStartup()] { n->RunInitialize(gameId, at); });
}

void PlacementNetwork::Load(const std::string& placementId) {
    // A placement that is already ready is left as it is, and its listeners hear nothing new.
    if (!_core->BeginLoad(placementId)) return;
    const AdsConfig& c = Simulation::Ads();
    PlacementNetworkCore* n = _core.get();
    // Fill and latency are read now, so a later Configure does not alter a load already asked for.
    n->events().Command([n, placementId, at = Time::realtimeSinceStartup(),
                         fill = c.Fill(AdNetwork::Placement, _core->KindOf(placementId)),
                         latency = c.latency] { n->RunLoad(placementId, at, fill, latency); });
}

bool PlacementNetwork::IsReady() const {
    return IsReady(_core->defaultPlacement());
}

bool PlacementNetwork::IsReady(const std::string& placementId) const {
    return _core->StateOf(placementId) == PlacementNetworkCore::State::Ready;
}

void PlacementNetwork::Show(const std::string& placementId) {
    const uint64_t showing = _core->NextShowing();
    auto events = std::make_shared<PlacementShowingEvents>(_core, placementId, showing);
    // A refused showing still reports a finish, with Failed. Its number never became the one on
    // screen, so that finish cannot free the screen of the advert that holds it.
    if (!_core->BeginShow(placementId, showing)) {
        events->FailedToShow(Time::realtimeSinceStartup(), "");
        return;
    }
    const AdsConfig& c = Simulation::Ads();
    AdShowing ad;
    ad.kind = _core->KindOf(placementId);
    ad.name = placementId;
    ad.length = c.length;
    ad.closableAfter = c.closableAfter;
    Simulation::Viewer().Show(ad, events);
}

} // namespace zg::sdk
