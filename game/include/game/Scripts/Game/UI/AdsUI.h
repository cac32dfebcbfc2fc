#pragma once
// AdsUI is the home scene's panel of advert rewards: double coins per kill
// (reward 0) or five times the fire rate (reward 1) for 180 s per rewarded
// advert watched, and the fly-ad offer, a button that shows up when an advert
// is ready and pays three times the win reward.
//
// Each countdown is the seconds left of its boost, never negative, never
// stored, and kept across scene loads for the run (RunState): Countdown0
// doubles kill rewards, Countdown1 speeds up the home scene's fire rate. They
// only count down here: a one-second tick on game time takes a second off each
// countdown whose display ("RewardTime0/1", its child "txt" reading 03:00 ...
// 00:01) is shown.
// A countdown at 0 hides its display and brings its offer button back as
// soon as a rewarded advert is ready; nothing hides an offer but its reward.
// The fly-ad offer is checked every 30 s, its label ("txtCoin") written when
// it shows, its amount read again when it pays.
//
// While an advert shows the game is paused; its close resumes it and, when
// the reward was earned, grants it. A reward earned after the panel has gone
// still counts (the countdowns are the run's) but touches no object.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zg {

class Button;
class Transform;

class AdsUI : public MonoBehaviour {
public:
    static constexpr int32_t RewardSeconds = 180;
    // The fly-ad pays this many win rewards.
    static constexpr float FlyAdTimes = 3.f;

    static int32_t& Countdown0;
    static int32_t& Countdown1;

    Ref<Button> BtnFlyAd;
    Ref<Button> Reward0;
    Ref<Transform> RewardTime0;
    Ref<Button> Reward1;
    Ref<Transform> RewardTime1;

    void Start() override;

    void OnReward0();
    void OnReward1();
    void OnClickBtnFlyAd();
    void OnTime();
    // One tick of one timed reward.
    void OnTime0(int32_t& countdown, Button* reward, Transform* rewardTime);
    void OnTime30();

    // "03:00": whole minutes and the seconds left over, two digits at least each.
    static std::string FormatTime(int32_t seconds);

private:
    // Shows a rewarded advert, paused; close runs after the game has resumed.
    static void ShowReward(std::function<void(bool)> close);
    // The reward of a timed offer was earned.
    // Both boosts ask for an advert the same way; only their counter and
    // their button and time display differ.
    void OfferBoost(int32_t& countdown, Ref<Button> AdsUI::*reward, Ref<Transform> AdsUI::*rewardTime);
    void Earned(int32_t& countdown, Button* reward, Transform* rewardTime);
    static float FlyAdCoin();
};

} // namespace zg
