#pragma once
// AdOverlay puts every advert on the screen: a full-screen canvas above every
// other (the prefab "AdOverlay"), kept across scene loads, that takes every
// press while it is up, so nothing beneath it reacts and no control beneath
// it is selected. It shows the advert with its kind, a progress bar and the
// seconds left, and a close button from the advert's closableAfter on; an
// interstitial's one countdown is the seconds until it may be closed. It
// speaks the game's language, as the game says at each advert (the device's
// when the game says nothing).
//
// With the viewer action Player the player decides: a press on close ends the
// advert there, which before the end of a rewarded advert means no reward;
// at the end the advert counts as completed and the close button stays until
// pressed, or until the end card has been up for EndCardSeconds. With any
// other action the network hears exactly what the headless viewer would say,
// and the overlay only shows it: it stays up until the scripted close (for
// never, until the advert's end, without a close), and fail shows nothing.
// Escape and the back key press its close button when it shows one, and reach
// nothing beneath while it is up. Main thread only; it needs a running engine and the prefab, and plays the
// advert headless, with one error line, without them.

#include "sdk/AdViewer.h"

#include <functional>

namespace zg::sdk {

class AdOverlay : public AdViewer {
public:
    static constexpr double EndCardSeconds = 15;
    // Above every canvas of the game.
    static constexpr int SortingOrder = 32000;

    // chinese: whether the game speaks Chinese now; empty, the device's language.
    explicit AdOverlay(std::function<bool()> chinese = {}) : _chinese(std::move(chinese)) {}

    void Show(const AdShowing& ad, std::shared_ptr<AdShowingEvents> events) override;
    // Whether an advert is on the screen.
    static bool Up();

private:
    bool Chinese() const;

    std::function<bool()> _chinese;
};

} // namespace zg::sdk
