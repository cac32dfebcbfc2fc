#pragma once
// IAd is an advert provider as the facade sees it: six operations and a
// check every frame, called on the main thread. A show that returns true invokes its close callback exactly
// once, on the main thread, when the advert is over; a show that returns false
// never invokes it. A rewarded close says whether the viewer earned the reward.

#include <functional>

namespace zg {

class IAd {
public:
    virtual ~IAd() = default;
    // Sets the provider up and starts loading; false when its network cannot run here.
    virtual bool Init() = 0;
    virtual void Request() = 0;
    virtual bool IsInterstitial() = 0;
    virtual bool ShowInterstitial(std::function<void()> close) = 0;
    virtual bool IsReward() = 0;
    virtual bool ShowReward(std::function<void(bool)> close) = 0;
    // Every frame, with the real time: closes an advert whose network never closed it.
    virtual void CheckTimeouts(double now) = 0;
};

} // namespace zg
