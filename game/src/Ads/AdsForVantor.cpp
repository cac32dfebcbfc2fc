/*
 * Serves adverts through a network that works with placement names instead of advert objects. The
 * network calls the listener methods on its own thread, and each posts to its OnVantorAds
 * counterpart on the main thread. A show stores its callback in _closeInterstitial or
 * _closeReward; the finish event, or the timeout if none comes, takes it out and runs it. Init has
 * to succeed before the rest is used; it registers the listener, while the loading is left to
 * Request.
 */
#include "game/Ads/AdsForVantor.h"

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/MainThreadDispatcher.h"
#include "engine/Time.h"
#include "sdk/PlacementNetwork.h"

namespace zg {

const std::string AdsForVantor::VantorGameId = ZG_AD_GAME_ID;
const std::string AdsForVantor::Interstitial = "Interstitial_Android";
const std::string AdsForVantor::Rewarded = "Rewarded_Android";

AdsForVantor::AdsForVantor(Ref<Component> owner)
    : _owner(owner), _network(std::make_unique<sdk::PlacementNetwork>()) {}

AdsForVantor::~AdsForVantor() {
    // First: the network's thread calls this object's listener.
    _network.reset();
}

// Returns false when the platform is not supported, and Ad::Init then does not add this network to
// its list.
bool AdsForVantor::Init() {
    if (!_network->IsSupported()) {
        Debug::LogWarning("Advertisement.isNotSupported");
        return false;
    }
    // Registered before Initialize, so that no event raised by the start is missed.
    _network->AddListener(this);
    _network->Initialize(VantorGameId);
    return true;
}

void AdsForVantor::Request() {
    _network->Load(Interstitial);
    _network->Load(Rewarded);
}

bool AdsForVantor::IsInterstitial() {
    return _network->IsReady() && !_closeInterstitial.pending();
}

bool AdsForVantor::ShowInterstitial(std::function<void()> close) {
    if (!IsInterstitial()) return false;
    // AdShow keeps callbacks that take a bool; an interstitial's caller expects no result, so the
    // wrapper drops it.
    _closeInterstitial.Begin(
        [close = std::move(close)](bool) {
            if (close) close();
        },
        Time::realtimeSinceStartup());
    _network->Show(Interstitial);
    return true;
}

bool AdsForVantor::IsReward() {
    // Refused while a rewarded show is pending, since _closeReward holds one callback. A pending
    // interstitial is not looked at here.
    return _network->IsReady(Rewarded) && !_closeReward.pending();
}

bool AdsForVantor::ShowReward(std::function<void(bool)> close) {
    if (!IsReward()) return false;
    _closeReward.Begin(std::move(close), Time::realtimeSinceStartup());
    _network->Show(Rewarded);
    return true;
}

void AdsForVantor::CheckTimeouts(double now) {
    if (_closeInterstitial.Expired(now)) {
        Debug::LogWarning("The interstitial did not close within {0} s; the game goes on without it",
                          AdShow::Timeout);
        // Take empties the show, so a finish event that comes before another show begins finds no
        // callback to run.
        if (std::function<void(bool)> close = _closeInterstitial.Take()) close(false);
    }
    if (_closeReward.Expired(now)) {
        Debug::LogWarning(
            "The rewarded advert did not close within {0} s; the game goes on without the reward",
            AdShow::Timeout);
        if (std::function<void(bool)> close = _closeReward.Take()) close(false);
    }
}

// ---- the listener, handed to the main thread

void AdsForVantor::OnReady(const std::string& placementId) {
    MainThreadDispatcher::Post(_owner, [this, placementId] { OnVantorAdsReady(placementId); });
}

void AdsForVantor::OnError(const std::string& message) {
    MainThreadDispatcher::Post(_owner, [this, message] { OnVantorAdsDidError(message); });
}

void AdsForVantor::OnStart(const std::string& placementId) {
    MainThreadDispatcher::Post(_owner, [this, placementId] { OnVantorAdsDidStart(placementId); });
}

void AdsForVantor::OnFinish(const std::string& placementId, sdk::ShowResult result) {
    MainThreadDispatcher::Post(_owner,
                               [this, placementId, result] { OnVantorAdsDidFinish(placementId, result); });
}

// ---- on the main thread

void AdsForVantor::OnVantorAdsReady(const std::string&) {}

void AdsForVantor::OnVantorAdsDidError(const std::string& message) {
    Debug::Log("OnVantorAdsDidError {0}", message);
}

void AdsForVantor::OnVantorAdsDidStart(const std::string&) {}

void AdsForVantor::OnVantorAdsDidFinish(const std::string& placementId, sdk::ShowResult showResult) {
    // Whatever is not the rewarded placement is treated as the interstitial.
    const bool rewarded = placementId == Rewarded;
    // Stays null for a result outside the three cases below; the method then returns with the show
    // still pending, which leaves it to CheckTimeouts.
    const char* line = nullptr;
    bool error = false;
    switch (showResult) {
    case sdk::ShowResult::Failed:
        line =
            rewarded ? "Rewarded The ad failed to be shown." : "Interstitial The in ad failed to be shown.";
        error = true;
        break;
    case sdk::ShowResult::Skipped:
        line = rewarded ? "Rewarded The ad was skipped before reaching the end."
                        : "Interstitial The in ad was skipped before reaching the end.";
        break;
    case sdk::ShowResult::Finished:
        line = rewarded ? "Rewarded The ad was successfully shown."
                        : "Interstitial The in ad was successfully shown.";
        break;
    }
    if (!line) return;
    if (error)
        Debug::LogError("{0}", line);
    else
        Debug::Log("{0}", line);
    AdShow& show = rewarded ? _closeReward : _closeInterstitial;
    // Only Finished reports true, so a rewarded advert that was skipped or failed gives no reward.
    // An empty callback, as after a timeout, is not called.
    if (std::function<void(bool)> close = show.Take()) close(showResult == sdk::ShowResult::Finished);
}

} // namespace zg
