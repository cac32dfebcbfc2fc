/*
 * Commands from adverts arrive in the Run and Raise methods, which schedule an event that does the
 * real work when raised: check and change the advert's state under its lock, release the lock,
 * then call the handler. The screen has a lock of its own, never held together with an advert's.
 */
#include "UnitNetworkCore.h"

#include "sdk/UnitNetwork.h"

namespace zg::sdk {

UnitNetworkCore::UnitNetworkCore(uint64_t seed, bool thread)
    : _random(seed), _events("the unit ad network", thread) {}

bool UnitNetworkCore::TakeScreen(uint64_t serial) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Zero means free, and serials start at 1. The holder may take the screen again.
    if (_onScreen != 0 && _onScreen != serial) return false;
    _onScreen = serial;
    return true;
}

void UnitNetworkCore::FreeScreen(uint64_t serial) {
    std::lock_guard<std::mutex> lock(_mutex);
    // A call from an advert that does not hold the screen changes nothing.
    if (_onScreen == serial) _onScreen = 0;
}

bool UnitNetworkCore::Live(const UnitAd& ad) {
    return ad._state != UnitAd::State::Destroyed;
}

void UnitNetworkCore::RunLoad(const std::shared_ptr<UnitAd>& ad, double at, double fill, double latency) {
    LoadAdError error;
    bool filled = false;
    if (!UnitNetwork::IsUnitId(ad->unitId())) {
        error.code = 1;
        error.message = "Invalid unit id.";
        // A malformed id is answered without latency and uses no random draw, so it does not shift
        // the results of later loads.
        latency = 0;
    } else if (_random.Chance(fill)) {
        filled = true;
    } else {
        error.code = 3;
        error.message = "No ad to show.";
    }
    // Filled loads count too, though only failures carry the number out: if the first load fills
    // and the second does not, the error shows "2".
    error.response.responseId = std::to_string(++_responses);
    _events.Schedule(at + latency, [ad, filled, error] {
        {
            std::lock_guard<std::mutex> lock(ad->_mutex);
            // Drops an answer that no longer applies: the advert was destroyed, or an overlapping
            // load has settled it already.
            if (ad->_state != UnitAd::State::Loading) return;
            ad->_state = filled ? UnitAd::State::Loaded : UnitAd::State::Failed;
        }
        // Called with the lock released, because a handler may well call IsLoaded or LoadAd, which
        // lock the same mutex.
        if (filled && ad->OnLoaded) ad->OnLoaded();
        if (!filled && ad->OnFailedToLoad) ad->OnFailedToLoad(error);
    });
}

void UnitNetworkCore::RaiseOpening(const std::shared_ptr<UnitAd>& ad, double at) {
    _events.Schedule(at, [ad] {
        {
            std::lock_guard<std::mutex> lock(ad->_mutex);
            if (!Live(*ad)) return;
        }
        if (ad->OnOpening) ad->OnOpening();
    });
}

void UnitNetworkCore::RaiseReward(const std::shared_ptr<UnitAd>& ad, double at, Reward reward) {
    // The viewer reports completion for either kind, but an interstitial earns nothing.
    if (ad->kind() != AdKind::Rewarded) return;
    _events.Schedule(at, [ad, reward] {
        {
            std::lock_guard<std::mutex> lock(ad->_mutex);
            if (!Live(*ad)) return;
        }
        if (ad->OnEarnedReward) ad->OnEarnedReward(reward);
    });
}

void UnitNetworkCore::RaiseClosed(const std::shared_ptr<UnitAd>& ad, double at) {
    _events.Schedule(at, [this, ad] {
        // Comes before the check for a destroyed advert and before the handler, so OnClosed can
        // show the next advert on a free screen.
        FreeScreen(ad->_serial);
        {
            std::lock_guard<std::mutex> lock(ad->_mutex);
            if (!Live(*ad)) return;
            // Only Showing moves on; a state set by a newer step is kept.
            if (ad->_state == UnitAd::State::Showing) ad->_state = UnitAd::State::Shown;
        }
        if (ad->OnClosed) ad->OnClosed();
    });
}

void UnitNetworkCore::RaiseFailedToShow(const std::shared_ptr<UnitAd>& ad, double at, std::string message) {
    _events.Schedule(at, [this, ad, message] {
        // An advert refused because another was on screen frees nothing here, as the serials
        // differ.
        FreeScreen(ad->_serial);
        {
            std::lock_guard<std::mutex> lock(ad->_mutex);
            if (!Live(*ad)) return;
            // A Show refused for want of a load never reached Showing, so its state is left alone.
            if (ad->_state == UnitAd::State::Showing) ad->_state = UnitAd::State::Shown;
        }
        if (ad->OnFailedToShow) ad->OnFailedToShow(AdError{message});
    });
}

} // namespace zg::sdk
