/*
 * Runs the buttons that give coins for watching a rewarded advert. Start wires the clicks, writes
 * the amounts and shows or hides the buttons by whether an advert is ready. The CheckAds coroutine
 * then polls, updating the buttons when one is ready and asking the networks for adverts when none
 * is. Unset buttons are logged and passed over in each loop.
 */
#include "game/Ads/RewardedVideoUI.h"

#include "game/Ads/Ad.h"
#include "game/Scripts/Game/UI/GameUI.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace zg {

void RewardedVideoUI::Start() {
    // The listeners hold a Ref and test it on each click, so a click after this component is gone
    // does nothing.
    const Ref<RewardedVideoUI> self(this);
    for (const Ref<Button>& entry : BtnRewardAds) {
        Button* button = entry.Get();
        if (!button) {
            Debug::LogError("");
            continue;
        }
        button->onClick.AddListener([self] {
            if (RewardedVideoUI* ui = self.Get()) ui->OnClick();
        });
    }
    UpdateText();
    UpdateButton();
    StartCoroutine(CheckAds());
}

void RewardedVideoUI::OnClick() {
    Ad* ad = Ad::Inst.Get();
    if (!ad) return;
    // The amount of this click; the close may come after the scene has gone.
    const int32_t coins = AddCoin;
    // Only a true result pays out, through the HUD if there is one and otherwise straight to
    // GameUI::AddCoin. If no advert is ready, the callback is dropped and nothing is paid.
    ad->ShowReward([coins](bool isReward) {
        if (!isReward) return;
        if (GameUI* hud = GameUI::Inst.Get())
            hud->ShowReward(static_cast<float>(coins));
        else
            GameUI::AddCoin(coins);
    });
}

void RewardedVideoUI::UpdateText() {
    if (ChangeCoinText.empty()) return;
    for (const Ref<Button>& entry : BtnRewardAds) {
        Button* button = entry.Get();
        if (!button) {
            Debug::LogError("");
            continue;
        }
        // ChangeCoinText names the child that holds the label; with AddCoin at 50 it reads "+50".
        Transform* child = button->transform().Find(ChangeCoinText);
        if (!child) {
            Debug::LogWarning("激励按钮没有txtCoin");
            continue;
        }
        Text* text = child->gameObject().GetComponent<Text>();
        if (!text) {
            Debug::LogWarning("");
            continue;
        }
        text->text = "+" + std::to_string(AddCoin);
    }
}

void RewardedVideoUI::UpdateButton() {
    Ad* ad = Ad::Inst.Get();
    const bool ready = ad && ad->IsReward();
    for (const Ref<Button>& entry : BtnRewardAds) {
        Button* button = entry.Get();
        if (!button) {
            Debug::LogError("");
            continue;
        }
        Debug::Log("UpdateButton {0}", button->gameObject().name);
        button->gameObject().SetActive(ready);
        button->interactable = ready;
    }
}

Coroutine RewardedVideoUI::CheckAds() {
    // One sequence that loops is the chain of sequences each starting the next.
    while (true) {
        // The wait comes first because Start has just updated the buttons, and it also spaces out
        // repeated requests.
        co_await WaitForSeconds{3.f};
        Ad* ad = Ad::Inst.Get();
        if (!ad) continue;
        if (ad->IsReward())
            UpdateButton();
        else
            ad->Request();
    }
}

} // namespace zg
