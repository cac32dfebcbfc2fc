/*
 * Plays an advert without showing anything: the configured viewer action becomes a set of events,
 * all sent at once but with the times at which they would happen.
 */
#include "sdk/HeadlessViewer.h"

#include "engine/Time.h"
#include "sdk/Simulation.h"

#include <algorithm>

namespace zg::sdk {

void HeadlessViewer::Show(const AdShowing& ad, std::shared_ptr<AdShowingEvents> events) {
    const AdsConfig& c = Simulation::Ads();
    const double now = Time::realtimeSinceStartup();
    switch (c.viewer) {
    case ViewerAction::Watch:
        events->Opened(now);
        // Shown at 10 s with a length of 15, both are due at 25; Completed is sent first so that
        // it also takes effect first.
        events->Completed(now + ad.length);
        events->Closed(now + ad.length);
        break;
    case ViewerAction::Leave:
        events->Opened(now);
        events->Closed(now + std::min(c.leaveAfter, ad.length));
        break;
    case ViewerAction::Fail:
        events->FailedToShow(now, "The ad could not be shown.");
        break;
    case ViewerAction::Never:
        events->Opened(now);
        break;
    }
}

} // namespace zg::sdk
