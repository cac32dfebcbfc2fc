/*
 * A placement goes from None to Loading in BeginLoad, to Ready or back to None when the event made
 * by RunLoad is raised, and to None again when BeginShow spends it. BeginShow also records the
 * showing's number as the holder of the screen, and Finish releases it. Listeners are called from
 * events, on a copy of the list and with the lock released.
 */
#include "PlacementNetworkCore.h"

#include <algorithm>
#include <cctype>

namespace zg::sdk {

PlacementNetworkCore::PlacementNetworkCore(uint64_t seed, std::string defaultPlacement,
                                           std::vector<std::string> rewarded, bool thread)
    : _default(std::move(defaultPlacement)), _rewarded(std::move(rewarded)), _random(seed),
      _events("the placement ad network", thread) {}

AdKind PlacementNetworkCore::KindOf(const std::string& placement) const {
    // A placement not listed as rewarded, even an unknown name, counts as an interstitial.
    return std::find(_rewarded.begin(), _rewarded.end(), placement) != _rewarded.end() ? AdKind::Rewarded
                                                                                       : AdKind::Interstitial;
}

void PlacementNetworkCore::AddListener(PlacementListener* listener) {
    std::lock_guard<std::mutex> lock(_mutex);
    _listeners.push_back(listener);
}

std::vector<PlacementListener*> PlacementNetworkCore::Listeners() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // A copy, so that the callers can loop without the lock: a listener that asks for a state
    // would otherwise lock the same mutex twice. A listener added during a loop hears from the
    // next event on.
    return _listeners;
}

PlacementNetworkCore::State PlacementNetworkCore::StateOf(const std::string& placement) const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Looked up with find, because indexing would add an entry for each name asked about.
    const std::map<std::string, State>::const_iterator it = _placements.find(placement);
    return it == _placements.end() ? State::None : it->second;
}

bool PlacementNetworkCore::BeginLoad(const std::string& placement) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Indexing creates a first-time placement as None. One that is already Loading passes too, so
    // two loads can be under way at once.
    State& s = _placements[placement];
    if (s == State::Ready) return false;
    s = State::Loading;
    return true;
}

bool PlacementNetworkCore::BeginShow(const std::string& placement, uint64_t showing) {
    std::lock_guard<std::mutex> lock(_mutex);
    const std::map<std::string, State>::iterator it = _placements.find(placement);
    // Zero means a free screen; showing numbers start at 1, so none is mistaken for it.
    if (it == _placements.end() || it->second != State::Ready || _onScreen != 0) return false;
    it->second = State::None;
    _onScreen = showing;
    return true;
}

void PlacementNetworkCore::RunInitialize(const std::string& gameId, double at) {
    // "1234567" passes; "123456" and "12345a7" do not. The cast is needed because isdigit is
    // undefined for negative char values.
    const bool valid = gameId.size() == 7 && std::all_of(gameId.begin(), gameId.end(), [](char c) {
                           return std::isdigit(static_cast<unsigned char>(c));
                       });
    if (!valid) {
        RaiseError("Initialization failed: the game id must be 7 digits.", at);
        return;
    }
    // Commands run in the order they were given, so a Load called right after Initialize already
    // finds this set. A later call with a bad id raises an error but does not clear it.
    _initialized = true;
}

void PlacementNetworkCore::RunLoad(const std::string& placement, double at, double fill, double latency) {
    if (!_initialized) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Undoes the Loading mark that BeginLoad set, so the placement does not stay Loading
            // with no answer to come.
            _placements[placement] = State::None;
        }
        RaiseError("Load of " + placement + " failed: the network is not initialized.", at);
        return;
    }
    // Drawn when the command runs, not when the answer is due, so the order of draws follows the
    // order of loads whatever their latencies.
    const bool filled = _random.Chance(fill);
    _events.Schedule(at + latency, [this, placement, filled] {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            State& s = _placements[placement];
            // Only a placement still Loading takes an answer. If two loads overlap and the first
            // answer makes it Ready, the second changes nothing and is not reported.
            if (s != State::Loading) return;
            s = filled ? State::Ready : State::None;
        }
        for (PlacementListener* l : Listeners()) {
            if (filled)
                l->OnReady(placement);
            else
                l->OnError("No fill for placement " + placement + ".");
        }
    });
}

void PlacementNetworkCore::RaiseStart(const std::string& placement, double at) {
    _events.Schedule(at, [this, placement] {
        for (PlacementListener* l : Listeners())
            l->OnStart(placement);
    });
}

void PlacementNetworkCore::Finish(const std::string& placement, uint64_t showing, ShowResult result) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Freed only by the showing that holds it: when 4 fails while 3 is on screen, 3 keeps it.
        // This comes before the listeners are told, so one that answers by showing another advert
        // finds the screen free.
        if (_onScreen == showing) _onScreen = 0;
    }
    for (PlacementListener* l : Listeners())
        l->OnFinish(placement, result);
}

void PlacementNetworkCore::RaiseFinish(const std::string& placement, uint64_t showing, double at,
                                       ShowResult result) {
    _events.Schedule(at, [this, placement, showing, result] { Finish(placement, showing, result); });
}

void PlacementNetworkCore::RaiseError(const std::string& message, double at) {
    // The list is read when the event is raised, so a listener added after the error was scheduled
    // still hears it.
    _events.Schedule(at, [this, message] {
        for (PlacementListener* l : Listeners())
            l->OnError(message);
    });
}

} // namespace zg::sdk
