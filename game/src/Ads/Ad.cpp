/*
 * Puts the advert networks behind one persistent object: callers ask whether an advert is ready
 * and show it, and the first network in _adList that has one serves the request. A show returns
 * false when none is ready, and its close callback is then dropped without being called. The
 * Paused variants wrap a show so that the game's time stands still until the advert ends. Update
 * drives the timeouts that end shows whose close never came.
 */
#include "game/Ads/Ad.h"

#include "game/Ads/AdsForAdmob.h"
#include "game/Ads/AdsForVantor.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace zg {

Ad::Ad() = default;
Ad::~Ad() = default;

void Ad::Awake() {
    // A later Ad leaves the first in place and starts no networks of its own.
    if (Inst) return;
    Inst = this;
    DontDestroyOnLoad(&gameObject());
    Init();
    // The platform's clock moves on between a start and the first call; this one
    // stands still within a frame, so the first ShowAd of all must not meet it.
    _adsTime = sdk::WallClock::Now() - std::chrono::microseconds(1);
    // One above the limit, so the first ShowAd passes the count gate at once. That call resets the
    // count to 0; with a PauseCount of 2 the next two calls are then skipped and the third goes
    // through.
    _pauseCount = PauseCount + 1;
}

void Ad::Update() {
    CheckTimeouts(Time::realtimeSinceStartup());
}

bool Ad::Init() {
    const Ref<Component> owner(this);
    std::unique_ptr<AdsForAdmob> admob = std::make_unique<AdsForAdmob>(owner);
    admob->Init();
    _adList.push_back(std::move(admob));
    std::unique_ptr<AdsForVantor> vantor = std::make_unique<AdsForVantor>(owner);
    if (vantor->Init()) _adList.push_back(std::move(vantor));
    return true;
}

void Ad::CheckTimeouts(double now) {
    for (const std::unique_ptr<IAd>& ad : _adList)
        ad->CheckTimeouts(now);
}

void Ad::Request() {
    for (const std::unique_ptr<IAd>& ad : _adList)
        ad->Request();
}

bool Ad::IsInterstitial() {
    for (const std::unique_ptr<IAd>& ad : _adList)
        if (ad->IsInterstitial()) return true;
    return false;
}

bool Ad::ShowInterstitial(std::function<void()> close) {
    for (const std::unique_ptr<IAd>& ad : _adList)
        if (ad->IsInterstitial()) {
            ad->ShowInterstitial(std::move(close));
            return true;
        }
    return false;
}

bool Ad::IsReward() {
    for (const std::unique_ptr<IAd>& ad : _adList)
        if (ad->IsReward()) return true;
    return false;
}

bool Ad::ShowReward(std::function<void(bool)> close) {
    for (const std::unique_ptr<IAd>& ad : _adList)
        if (ad->IsReward()) {
            ad->ShowReward(std::move(close));
            return true;
        }
    return false;
}

bool Ad::Paused(const std::function<bool(std::function<void()> resume)>& shows) {
    const std::shared_ptr<bool> closed = std::make_shared<bool>(false);
    const bool shown = shows([closed] {
        *closed = true;
        Time::timeScale = 1.f;
    });
    // If the advert ended while shows was still running, resume has already run, and freezing time
    // now would leave the game stopped with nothing to wake it.
    if (shown && !*closed) Time::timeScale = 0.f;
    return shown;
}

bool Ad::ShowRewardPaused(std::function<void(bool)> close) {
    // Paused calls this lambda before it returns, so the reference to close is still valid here.
    return Paused([this, &close](std::function<void()> resume) {
        return ShowReward([resume = std::move(resume), close = std::move(close)](bool isReward) {
            // Time runs again before close is called, so a pause that close sets itself is kept.
            resume();
            if (close) close(isReward);
        });
    });
}

bool Ad::ShowAdPaused(bool skip, std::function<void()> close) {
    return Paused([this, skip, &close](std::function<void()> resume) {
        return ShowAd(skip, [resume = std::move(resume), close = std::move(close)] {
            resume();
            if (close) close();
        });
    });
}

// With skip set, both gates are passed without advancing them. A PauseCount or AdsTime of -1 turns
// that gate off.
bool Ad::ShowAd(bool skip, std::function<void()> close) {
    if (PauseCount != -1 && !skip) {
        ++_pauseCount;
        if (_pauseCount <= PauseCount) {
            Debug::Log("Skip Count {0} {1}", _pauseCount, PauseCount);
            return false;
        }
        _pauseCount = 0;
    }
    if (AdsTime != -1 && !skip) {
        const sdk::WallClock::TimePoint now = sdk::WallClock::Now();
        if (_adsTime >= now) {
            Debug::Log("Skip Time {0} {1}", sdk::WallClock::Text(_adsTime), sdk::WallClock::Text(now));
            return false;
        }
        _adsTime = now + std::chrono::seconds(AdsTime);
    }
    return ShowInterstitial(std::move(close));
}

} // namespace zg
