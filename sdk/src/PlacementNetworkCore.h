#pragma once
// PlacementNetworkCore is the inside of the placement network: its events'
// producer, its chance, the state of each placement, the listeners and the one
// advert that may be on screen. Placement states change only on the network's
// thread, when an event is raised, or on the main thread when the game loads or
// shows; both under the lock, and the network's thread runs only in a frame's
// first step.

#include "EventProducer.h"
#include "SimRandom.h"

#include "sdk/AdKind.h"
#include "sdk/PlacementListener.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zg::sdk {

class PlacementNetworkCore {
public:
    enum class State { None, Loading, Ready };

    // thread: its events on a thread of its own, else on the main thread.
    PlacementNetworkCore(uint64_t seed, std::string defaultPlacement, std::vector<std::string> rewarded,
                         bool thread);

    EventProducer& events() { return _events; }
    const std::string& defaultPlacement() const { return _default; }
    AdKind KindOf(const std::string& placement) const;

    void AddListener(PlacementListener* listener);
    State StateOf(const std::string& placement) const;
    // Marks placement as loading; false while it is already ready.
    bool BeginLoad(const std::string& placement);
    // Spends a ready placement and takes the screen for it; false when it is not
    // ready or another advert is on screen.
    bool BeginShow(const std::string& placement, uint64_t showing);
    uint64_t NextShowing() { return ++_showings; }

    // ---- on the network's thread
    void RunInitialize(const std::string& gameId, double at);
    void RunLoad(const std::string& placement, double at, double fill, double latency);
    void RaiseStart(const std::string& placement, double at);
    // Frees the screen of showing and tells the listeners how it ended: now, or at at.
    void Finish(const std::string& placement, uint64_t showing, ShowResult result);
    void RaiseFinish(const std::string& placement, uint64_t showing, double at, ShowResult result);
    void RaiseError(const std::string& message, double at);

private:
    std::vector<PlacementListener*> Listeners() const;

    const std::string _default;
    const std::vector<std::string> _rewarded;
    SimRandom _random;
    bool _initialized = false; // the network's thread only
    uint64_t _showings = 0;    // the main thread only
    mutable std::mutex _mutex;
    std::map<std::string, State> _placements;
    std::vector<PlacementListener*> _listeners;
    uint64_t _onScreen = 0;
    // Last: its thread starts once everything it uses exists.
    EventProducer _events;
};

} // namespace zg::sdk
