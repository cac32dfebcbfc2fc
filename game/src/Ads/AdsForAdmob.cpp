/*
 * Loads and shows interstitial and rewarded adverts, trying to keep one of each kind loaded. Each
 * requested advert gets a serial; its events come in on the network's thread, are posted to the
 * main thread with that serial, and are ignored there if the advert has been replaced or its show
 * has ended. Load events are matched against the current advert, show events against the shown
 * one, because a Request during a show can make the two differ. A close, a failure or a timeout
 * ends a show, which runs the caller's callback and requests the next advert unless one was
 * already requested.
 */
#include "game/Ads/AdsForAdmob.h"

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/MainThreadDispatcher.h"
#include "engine/Time.h"
#include "sdk/UnitNetwork.h"

namespace zg {

const std::string AdsForAdmob::AppId = ZG_AD_APP_ID;
const std::string AdsForAdmob::InterstitialAdUnitId = ZG_AD_INTERSTITIAL_UNIT_ID;
const std::string AdsForAdmob::RewardAdUnitId = ZG_AD_REWARDED_UNIT_ID;

namespace {

void LogLoadError(const sdk::LoadAdError& error) {
    Debug::Log("Load error string: {0}", error.ToString());
    Debug::Log("Response info: {0}", error.GetResponseInfo().ToString());
}

} // namespace

AdsForAdmob::AdsForAdmob(Ref<Component> owner)
    : _owner(owner), _network(std::make_unique<sdk::UnitNetwork>()) {}

AdsForAdmob::~AdsForAdmob() {
    // First: the network's thread calls back into this object.
    _network.reset();
}

// The handlers read and write the advert state without a lock, so the network's callbacks have to
// reach them through here.
void AdsForAdmob::ToMain(std::function<void()> fn) const {
    MainThreadDispatcher::Post(_owner, std::move(fn));
}

bool AdsForAdmob::Init() {
    _network->Initialize([] {});
    Request();
    return true;
}

void AdsForAdmob::Request() {
    RequestInterstitial();
    // A fresh request allows the rewarded advert one more retry; HandleRewardedAdFailedToLoad
    // counts them.
    _failedToLoadCount = 0;
    RequestRewardVideo();
}

bool AdsForAdmob::IsInterstitial() {
    // While a show is pending no second one may start, even if a newer advert has loaded:
    // _closeInterstitial holds a single callback.
    return _interstitial.ad && _interstitial.ad->IsLoaded() && !_closeInterstitial.pending();
}

bool AdsForAdmob::ShowInterstitial(std::function<void()> close) {
    if (!IsInterstitial()) return false;
    _closeInterstitial.Begin(
        [close = std::move(close)](bool) {
            if (close) close();
        },
        Time::realtimeSinceStartup());
    // Recorded before Show, so the events of this show find their serial even if _interstitial is
    // replaced meanwhile.
    _shownInterstitial = _interstitial;
    _interstitial.ad->Show();
    return true;
}

bool AdsForAdmob::IsReward() {
    return _rewardedAd.ad && _rewardedAd.ad->IsLoaded() && !_closeReward.pending();
}

bool AdsForAdmob::ShowReward(std::function<void(bool)> close) {
    if (!IsReward()) return false;
    _closeReward.Begin(std::move(close), Time::realtimeSinceStartup());
    // Cleared so that a reward from an earlier show cannot count for this one.
    _isReward = false;
    _shownReward = _rewardedAd;
    _rewardedAd.ad->Show();
    return true;
}

void AdsForAdmob::CheckTimeouts(double now) {
    // A close event that arrives after this finds its show already ended and is ignored, so the
    // caller's callback does not run twice.
    if (_closeInterstitial.Expired(now)) {
        Debug::LogWarning("The interstitial did not close within {0} s; the game goes on without it",
                          AdShow::Timeout);
        EndInterstitial();
    }
    if (_closeReward.Expired(now)) {
        Debug::LogWarning(
            "The rewarded advert did not close within {0} s; the game goes on without the reward",
            AdShow::Timeout);
        EndReward(false);
    }
}

// ---- requests

void AdsForAdmob::RequestInterstitial() {
    // One on screen stays until it ends; any other is replaced for good.
    if (_interstitial.ad && _interstitial.serial != _shownInterstitial.serial) _interstitial.ad->Destroy();
    // The closures below copy this serial, so a late event still names the advert it came from and
    // not the one that replaced it.
    const uint64_t s = ++_serials;
    std::shared_ptr<sdk::UnitAd> ad = _network->CreateAd(sdk::AdKind::Interstitial, InterstitialAdUnitId);
    // These run on the network's thread: they only hand the event on.
    ad->OnLoaded = [this, s] { ToMain([this, s] { HandleOnAdLoaded(s); }); };
    ad->OnFailedToLoad = [this, s](const sdk::LoadAdError& e) {
        ToMain([this, s, e] { HandleOnAdFailedToLoad(s, e); });
    };
    ad->OnOpening = [this, s] { ToMain([this, s] { HandleOnAdOpened(s); }); };
    ad->OnFailedToShow = [this, s](const sdk::AdError&) { ToMain([this, s] { HandleOnAdFailedToShow(s); }); };
    ad->OnClosed = [this, s] { ToMain([this, s] { HandleOnAdClosed(s); }); };
    // Stored before LoadAd, because the result of the load has to match the current serial to be
    // handled.
    _interstitial = Advert{ad, s};
    ad->LoadAd(sdk::AdRequest{});
}

void AdsForAdmob::RequestRewardVideo() {
    if (_rewardedAd.ad && _rewardedAd.serial != _shownReward.serial) _rewardedAd.ad->Destroy();
    const uint64_t s = ++_serials;
    std::shared_ptr<sdk::UnitAd> ad = _network->CreateAd(sdk::AdKind::Rewarded, RewardAdUnitId);
    ad->OnLoaded = [this, s] { ToMain([this, s] { HandleRewardedAdLoaded(s); }); };
    ad->OnFailedToLoad = [this, s](const sdk::LoadAdError& e) {
        ToMain([this, s, e] { HandleRewardedAdFailedToLoad(s, e); });
    };
    ad->OnOpening = [this, s] { ToMain([this, s] { HandleRewardedAdOpening(s); }); };
    ad->OnFailedToShow = [this, s](const sdk::AdError&) {
        ToMain([this, s] { HandleRewardedAdFailedToShow(s); });
    };
    ad->OnEarnedReward = [this, s](const sdk::Reward& r) {
        ToMain([this, s, r] { HandleUserEarnedReward(s, r); });
    };
    ad->OnClosed = [this, s] { ToMain([this, s] { HandleRewardedAdClosed(s); }); };
    _rewardedAd = Advert{ad, s};
    ad->LoadAd(sdk::AdRequest{});
}

// ---- interstitial events

void AdsForAdmob::HandleOnAdLoaded(uint64_t serial) {
    if (serial != _interstitial.serial) return;
    Debug::Log("HandleAdLoaded event received");
}

void AdsForAdmob::HandleOnAdFailedToLoad(uint64_t serial, const sdk::LoadAdError& error) {
    if (serial != _interstitial.serial) return;
    LogLoadError(error);
    _interstitial.ad->Destroy();
    _interstitial = Advert{};
    RequestInterstitial();
}

void AdsForAdmob::HandleOnAdOpened(uint64_t serial) {
    if (serial != _shownInterstitial.serial || !_closeInterstitial.pending()) return;
    Debug::Log("HandleAdOpened event received");
}

void AdsForAdmob::HandleOnAdFailedToShow(uint64_t serial) {
    // The serial test drops events of another advert; the pending test drops those that come after
    // the show was ended, for example by a timeout.
    if (serial != _shownInterstitial.serial || !_closeInterstitial.pending()) return;
    Debug::Log("HandleAdFailedToShow event received");
    EndInterstitial();
}

void AdsForAdmob::HandleOnAdClosed(uint64_t serial) {
    if (serial != _shownInterstitial.serial || !_closeInterstitial.pending()) return;
    Debug::Log("HandleAdClosed event received");
    EndInterstitial();
}

void AdsForAdmob::EndInterstitial() {
    // The show's state is taken and cleared before close runs, so that code inside close finds
    // this show already over.
    std::function<void(bool)> close = _closeInterstitial.Take();
    const Advert shown = _shownInterstitial;
    _shownInterstitial = Advert{};
    if (close) close(false);
    if (shown.ad) shown.ad->Destroy();
    // If a Request during the show or inside close has already replaced the advert, the serials
    // differ and no second one is requested.
    if (_interstitial.serial == shown.serial) {
        _interstitial = Advert{};
        RequestInterstitial();
    }
}

// ---- rewarded events

void AdsForAdmob::HandleRewardedAdLoaded(uint64_t serial) {
    if (serial != _rewardedAd.serial) return;
    Debug::Log("HandleRewardedAdLoaded event received");
}

void AdsForAdmob::HandleRewardedAdFailedToLoad(uint64_t serial, const sdk::LoadAdError& error) {
    if (serial != _rewardedAd.serial) return;
    LogLoadError(error);
    ++_failedToLoadCount;
    // The first failure after a Request makes the count 1 and tries again; the second makes it 2
    // and stops here, until the next Request sets it back to 0.
    if (_failedToLoadCount > 1) return;
    _rewardedAd.ad->Destroy();
    _rewardedAd = Advert{};
    RequestRewardVideo();
}

void AdsForAdmob::HandleRewardedAdOpening(uint64_t serial) {
    if (serial != _shownReward.serial || !_closeReward.pending()) return;
    Debug::Log("HandleRewardedAdOpening event received");
}

void AdsForAdmob::HandleRewardedAdFailedToShow(uint64_t serial) {
    if (serial != _shownReward.serial || !_closeReward.pending()) return;
    Debug::Log("HandleRewardedAdFailedToShow event received");
    // The caller paused for this advert: it ends here, without a reward.
    EndReward(false);
}

void AdsForAdmob::HandleUserEarnedReward(uint64_t serial, const sdk::Reward& reward) {
    if (serial != _shownReward.serial || !_closeReward.pending()) return;
    Debug::Log("HandleRewardBasedVideoRewarded event received for {0} {1}", reward.amount, reward.type);
    // Only noted here: the caller hears of it when the advert closes, so the reward event has to
    // be handled before the close event.
    _isReward = true;
}

void AdsForAdmob::HandleRewardedAdClosed(uint64_t serial) {
    if (serial != _shownReward.serial || !_closeReward.pending()) return;
    Debug::Log("HandleRewardBasedVideoClosed event received");
    EndReward(_isReward);
}

// Works in the same order as EndInterstitial. The result comes in as an argument, so _isReward can
// be cleared for the next show before close is called.
void AdsForAdmob::EndReward(bool isReward) {
    std::function<void(bool)> close = _closeReward.Take();
    const Advert shown = _shownReward;
    _shownReward = Advert{};
    _isReward = false;
    if (close) close(isReward);
    if (shown.ad) shown.ad->Destroy();
    if (_rewardedAd.serial == shown.serial) {
        _rewardedAd = Advert{};
        RequestRewardVideo();
    }
}

} // namespace zg
