#pragma once
// AdsForVantor is the facade's second provider, over the placement network: one
// placement for interstitials, one for rewarded adverts. It loads only when
// asked (Request); the network reports the end of every advert with a result,
// which becomes the caller's close callback: a finished rewarded advert earns
// the reward, a skipped or failed one does not; every end of an interstitial
// closes it. Each stored callback runs at most once: the first finish report
// takes it, and after AdShow::Timeout real seconds without one the provider
// closes the advert itself (no reward). While an advert of a kind is on screen
// no other of that kind is offered.
//
// The network calls its listener on its own thread; every call is handed to the
// main thread (MainThreadDispatcher, owned by the facade) before the handlers
// below run. A plain object, owned by the facade; kept by it only when Init
// says the network runs on this device.

#include "game/Ads/AdShow.h"
#include "game/Ads/IAd.h"

#include "engine/Ref.h"
#include "sdk/PlacementListener.h"

#include <memory>
#include <string>

namespace zg {

class Component;

namespace sdk {
class PlacementNetwork;
}

class AdsForVantor : public IAd, private sdk::PlacementListener {
public:
    // A build setting.
    static const std::string VantorGameId;
    static const std::string Interstitial;
    static const std::string Rewarded;

    explicit AdsForVantor(Ref<Component> owner);
    ~AdsForVantor() override;

    bool Init() override;
    void Request() override;
    bool IsInterstitial() override;
    bool ShowInterstitial(std::function<void()> close) override;
    bool IsReward() override;
    bool ShowReward(std::function<void(bool)> close) override;

    // The listener's calls, on the main thread.
    void OnVantorAdsReady(const std::string& placementId);
    void OnVantorAdsDidError(const std::string& message);
    void OnVantorAdsDidStart(const std::string& placementId);
    void OnVantorAdsDidFinish(const std::string& placementId, sdk::ShowResult showResult);

    void CheckTimeouts(double now) override;

private:
    // sdk::PlacementListener, on the network's thread.
    void OnReady(const std::string& placementId) override;
    void OnError(const std::string& message) override;
    void OnStart(const std::string& placementId) override;
    void OnFinish(const std::string& placementId, sdk::ShowResult result) override;

    Ref<Component> _owner;
    std::unique_ptr<sdk::PlacementNetwork> _network;
    AdShow _closeInterstitial;
    AdShow _closeReward;
};

} // namespace zg
