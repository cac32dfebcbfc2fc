/*
 * Offers rewarded ads for two timed boosts and for a coin bonus. A click goes through ShowReward,
 * and a rewarded result either extends a countdown or pays coins. The countdowns are references
 * into RunState::Current, so they outlive the panel and go on in the next one. OnTime, each
 * second, runs them down and swaps button for clock; OnTime30 brings up the coin offer.
 * RunState::Watch is called before each write to a countdown.
 */
#include "game/Scripts/Game/UI/AdsUI.h"

#include "game/Ads/Ad.h"
#include "game/Effects/soundResources.h"
#include "game/Scripts/Common/RunState.h"
#include "game/Scripts/Common/SceneLookup.h"
#include "game/Scripts/Game/Battle/GameValue.h"
#include "game/Scripts/Game/UI/GameUI.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace zg {
namespace {

void SetShown(Component* c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}

bool RewardReady() {
    Ad* ad = Ad::Inst.Get();
    return ad && ad->IsReward();
}

// Pays through the HUD, with its coin effect, or straight into the wallet when the scene has no HUD.
void Pay(float coin) {
    if (GameUI* hud = GameUI::Inst.Get())
        hud->ShowReward(coin);
    else
        GameUI::AddCoin(static_cast<int64_t>(coin));
}

// Cuts the old value to the maximum less RewardSeconds before adding, so the sum cannot overflow.
// If RewardSeconds were 60, 30 seconds left would become 90.
void Grant(int32_t& countdown) {
    RunState::Watch();
    countdown = std::min(countdown, std::numeric_limits<int32_t>::max() - AdsUI::RewardSeconds) +
                AdsUI::RewardSeconds;
}

} // namespace

int32_t& AdsUI::Countdown0 = RunState::Current.countdown0;
int32_t& AdsUI::Countdown1 = RunState::Current.countdown1;

void AdsUI::Start() {
    SetShown(Reward0.Get(), false);
    SetShown(RewardTime0.Get(), false);
    SetShown(Reward1.Get(), false);
    SetShown(RewardTime1.Get(), false);
    // The listeners hold a Ref, not this, so a click or an ad result that comes after the panel is
    // gone finds null.
    const Ref<AdsUI> self(this);
    if (Button* b = Reward0.Get())
        b->onClick.AddListener([self] {
            soundResources::Cue("click");
            if (AdsUI* panel = self.Get()) panel->OnReward0();
        });
    if (Button* b = Reward1.Get())
        b->onClick.AddListener([self] {
            soundResources::Cue("click");
            if (AdsUI* panel = self.Get()) panel->OnReward1();
        });
    if (Button* b = BtnFlyAd.Get())
        b->onClick.AddListener([self] {
            soundResources::Cue("click");
            if (AdsUI* panel = self.Get()) panel->OnClickBtnFlyAd();
        });
    SetShown(BtnFlyAd.Get(), false);
    InvokeRepeating(&AdsUI::OnTime, 0.f, 1.f);
    InvokeRepeating(&AdsUI::OnTime30, 0.f, 30.f);
    // A reward that ran when the scene was left goes on from where it stood.
    if (Countdown0 > 0) SetShown(RewardTime0.Get(), true);
    if (Countdown1 > 0) SetShown(RewardTime1.Get(), true);
}

void AdsUI::OnReward0() {
    OfferBoost(Countdown0, &AdsUI::Reward0, &AdsUI::RewardTime0);
}

void AdsUI::OnReward1() {
    OfferBoost(Countdown1, &AdsUI::Reward1, &AdsUI::RewardTime1);
}

// The ad may close after the panel is gone, so the callback takes member pointers and looks the
// widgets up on the live panel. The counter lives in RunState, which is why the time can still be
// granted without a panel.
void AdsUI::OfferBoost(int32_t& countdown, Ref<Button> AdsUI::*reward, Ref<Transform> AdsUI::*rewardTime) {
    const Ref<AdsUI> self(this);
    int32_t* counter = &countdown;
    ShowReward([self, counter, reward, rewardTime](bool isReward) {
        if (!isReward) return;
        if (AdsUI* panel = self.Get())
            panel->Earned(*counter, (panel->*reward).Get(), (panel->*rewardTime).Get());
        else
            Grant(*counter);
    });
}

void AdsUI::Earned(int32_t& countdown, Button* reward, Transform* rewardTime) {
    SetShown(reward, false);
    // Must come before OnTime, because OnTime0 does not count down while the clock is hidden.
    SetShown(rewardTime, true);
    Grant(countdown);
    // At once: the fresh time shows, and every running countdown loses a second.
    OnTime();
}

void AdsUI::OnClickBtnFlyAd() {
    const Ref<AdsUI> self(this);
    ShowReward([self](bool isReward) {
        if (!isReward) return;
        if (AdsUI* panel = self.Get()) SetShown(panel->BtnFlyAd.Get(), false);
        // Paid whether or not the panel still exists; Pay does not depend on it.
        Pay(FlyAdCoin());
    });
}

void AdsUI::OnTime() {
    OnTime0(Countdown0, Reward0.Get(), RewardTime0.Get());
    OnTime0(Countdown1, Reward1.Get(), RewardTime1.Get());
}

// One tick for one boost. At zero the clock hides and the button returns, but only once an ad is
// ready. Above zero the value is shown first and then lowered: 60 appears as 01:00 and is stored
// as 59.
void AdsUI::OnTime0(int32_t& countdown, Button* reward, Transform* rewardTime) {
    if (countdown <= 0) {
        if (reward && !reward->gameObject().activeSelf() && RewardReady()) SetShown(reward, true);
        SetShown(rewardTime, false);
        return;
    }
    if (!rewardTime || !rewardTime->gameObject().activeSelf()) return;
    if (Text* txt = SceneLookup::Require<Text>(*rewardTime, "txt", "Text")) txt->text = FormatTime(countdown);
    RunState::Watch();
    --countdown;
}

void AdsUI::OnTime30() {
    Button* fly = BtnFlyAd.Get();
    // While the button is already up its amount is not refreshed.
    if (!fly || fly->gameObject().activeSelf() || !RewardReady()) return;
    fly->gameObject().SetActive(true);
    if (Text* txt = SceneLookup::Require<Text>(fly->transform(), "txtCoin", "Text"))
        txt->text = GameUI::FormatNumber(static_cast<int64_t>(FlyAdCoin()));
}

// Minutes are not wrapped into hours: 125 gives 02:05 and 6000 gives 100:00.
std::string AdsUI::FormatTime(int32_t seconds) {
    return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
}

void AdsUI::ShowReward(std::function<void(bool)> close) {
    // Without an Ad instance close is not called, so nothing is granted.
    if (Ad* ad = Ad::Inst.Get()) ad->ShowRewardPaused(std::move(close));
}

float AdsUI::FlyAdCoin() {
    return GameValue::GetGameRewardCoin(true) * FlyAdTimes;
}

} // namespace zg
