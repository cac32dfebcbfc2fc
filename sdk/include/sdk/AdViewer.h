#pragma once
// AdViewer is what puts an advert in front of the player. A network calls Show
// on the main thread when the game shows one of its adverts; the viewer answers
// through the showing's events, at once or later, always on the main thread,
// each with the real time (Time::realtimeSinceStartup) at which it happened; a
// time in the past counts as now. The network turns the answers into its own
// events, raised on its thread at those times: Opened into opening, Completed
// into the reward of a rewarded advert (or a finished show), Closed into closed
// (skipped, when not completed), FailedToShow into failed to show. A viewer may
// answer in any order and any number of times, as a faulty network would.
//
// The headless viewer follows the configured ViewerAction; an on-screen
// overlay implements this interface and is set with Simulation::SetViewer.

#include "sdk/AdKind.h"

#include <memory>
#include <string>

namespace zg::sdk {

struct AdShowing {
    AdKind kind = AdKind::Interstitial;
    // The unit id or the placement.
    std::string name;
    // Seconds of advert, and when the player may close it.
    double length = 5;
    double closableAfter = 3;
};

class AdShowingEvents {
public:
    virtual ~AdShowingEvents() = default;
    virtual void Opened(double at) = 0;
    virtual void Completed(double at) = 0;
    virtual void Closed(double at) = 0;
    virtual void FailedToShow(double at, const std::string& message) = 0;
};

class AdViewer {
public:
    virtual ~AdViewer() = default;
    virtual void Show(const AdShowing& ad, std::shared_ptr<AdShowingEvents> events) = 0;
};

} // namespace zg::sdk
