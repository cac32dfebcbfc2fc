#pragma once
// AdsForAdmob is the facade's first provider, over the unit network: it keeps
// one interstitial and one rewarded advert loading or loaded, shows them, tells
// the caller how a rewarded advert ended, and loads a fresh advert after every
// one shown. An interstitial that fails to load is asked for again at once,
// always; a rewarded one once, then not until the next Request.
//
// The network raises its events on its own thread; every one is handed to the
// main thread (MainThreadDispatcher, owned by the facade, so events for a
// facade that is gone are dropped) before any handler runs. A handler acts only
// on the advert its event came from: loads on the advert being loaded, show
// events on the advert on screen. So, whatever order or number of events the
// network sends, a show's close callback runs once: on closed, on failed to
// show (no reward), or after AdShow::Timeout real seconds without a close (no
// reward, and the advert's later events are dropped). While an advert of a
// kind is on screen no other of that kind is offered (Is... is false).
// A rewarded close is true when the reward came after the show and before its
// end. A plain object, owned by the facade.

#include "game/Ads/AdShow.h"
#include "game/Ads/IAd.h"

#include "engine/Ref.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zg {

class Component;

namespace sdk {
class UnitAd;
class UnitNetwork;
struct LoadAdError;
struct Reward;
} // namespace sdk

class AdsForAdmob : public IAd {
public:
    // Build settings.
    static const std::string AppId;
    static const std::string InterstitialAdUnitId;
    static const std::string RewardAdUnitId;

    explicit AdsForAdmob(Ref<Component> owner);
    ~AdsForAdmob() override;

    bool Init() override;
    void Request() override;
    bool IsInterstitial() override;
    bool ShowInterstitial(std::function<void()> close) override;
    bool IsReward() override;
    bool ShowReward(std::function<void(bool)> close) override;

    void CheckTimeouts(double now) override;

private:
    void RequestInterstitial();
    void RequestRewardVideo();

    // On the main thread; serial names the advert the event belongs to.
    void HandleOnAdLoaded(uint64_t serial);
    void HandleOnAdFailedToLoad(uint64_t serial, const sdk::LoadAdError& error);
    void HandleOnAdOpened(uint64_t serial);
    void HandleOnAdFailedToShow(uint64_t serial);
    void HandleOnAdClosed(uint64_t serial);
    void HandleRewardedAdLoaded(uint64_t serial);
    void HandleRewardedAdFailedToLoad(uint64_t serial, const sdk::LoadAdError& error);
    void HandleRewardedAdOpening(uint64_t serial);
    void HandleRewardedAdFailedToShow(uint64_t serial);
    void HandleUserEarnedReward(uint64_t serial, const sdk::Reward& reward);
    void HandleRewardedAdClosed(uint64_t serial);

    // The end of the advert on screen: its callback runs, and a fresh advert is
    // asked for unless a newer one is already on its way.
    void EndInterstitial();
    void EndReward(bool isReward);
    void ToMain(std::function<void()> fn) const;

    // An SDK advert and the number its events carry.
    struct Advert {
        std::shared_ptr<sdk::UnitAd> ad;
        uint64_t serial = 0;
    };

    Ref<Component> _owner;
    std::unique_ptr<sdk::UnitNetwork> _network;
    Advert _interstitial;
    Advert _shownInterstitial;
    AdShow _closeInterstitial;
    Advert _rewardedAd;
    Advert _shownReward;
    AdShow _closeReward;
    bool _isReward = false;
    int32_t _failedToLoadCount = 0;
    uint64_t _serials = 0;
};

} // namespace zg
