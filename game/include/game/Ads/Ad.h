#pragma once
// Ad is the one place through which the game shows adverts. The first instance
// created becomes Inst and survives scene loads, so one facade serves the whole
// process; a later one (its scene loaded again) stays inert, with no providers,
// and goes with its scene. It asks its providers in order of preference, the
// unit network's first and the placement network's second (only where that
// network runs), and serves each request through the first with an advert
// ready.
//
// For callers: every call is on the main thread. A show that returns true
// invokes close exactly once, on the main thread, when the advert is over, at
// the latest AdShow::Timeout real seconds later (as a close without reward); a
// show that returns false never invokes it. The facade outlives the caller's
// scene, so close may run after the caller is gone: a caller that paused the
// game resumes it first, then reaches its own objects only through Refs.
//
// ShowAd is the gated interstitial: with PauseCount N (not -1) it lets one call
// through and refuses the next N; with AdsTime S (not -1) it refuses while the
// wall clock is at or before S seconds after the last let-through. Both gates
// are spent before a provider is asked; skip bypasses them. The wall clock is
// the platform's (sdk::WallClock), which follows the engine's real time.

#include "game/Ads/IAd.h"

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"
#include "sdk/WallClock.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zg {

class Ad : public MonoBehaviour, public IAd {
public:
    static inline Ref<Ad> Inst;

    int32_t PauseCount = -1;
    int32_t AdsTime = -1;

    Ad();
    ~Ad() override;

    void Awake() override;
    void Update() override;

    bool Init() override;
    void Request() override;
    bool IsInterstitial() override;
    bool ShowInterstitial(std::function<void()> close) override;
    bool IsReward() override;
    bool ShowReward(std::function<void(bool)> close) override;
    void CheckTimeouts(double now) override;
    bool ShowAd(bool skip, std::function<void()> close);
    // The same with the game paused while the advert shows: the time scale is
    // 0 from the show until the close, which puts it back to 1 before close
    // runs, also when the close comes before the show returns.
    bool ShowRewardPaused(std::function<void(bool)> close);
    bool ShowAdPaused(bool skip, std::function<void()> close = nullptr);

private:
    // Pauses the game for a show that shows(resume) started, unless resume already ran.
    static bool Paused(const std::function<bool(std::function<void()> resume)>& shows);

    std::vector<std::unique_ptr<IAd>> _adList;
    int32_t _pauseCount = 0;
    sdk::WallClock::TimePoint _adsTime{};
};

} // namespace zg
