/*
 * Runs the end screen: it shows the base reward and offers a multiplied reward for an ad, a plain
 * replay, or the way to the main scene. Wire ties each button to its handler. OnReward and
 * OnRestart pay through RewardCoin and then reload through LoadScene, while OnMain leaves without
 * paying. The result is read from the HUD's EndState.
 */
#include "game/Scripts/Game/UI/GameoverUI.h"

#include "game/Ads/Ad.h"
#include "game/Effects/soundResources.h"
#include "game/Scripts/Common/SceneLookup.h"
#include "game/Scripts/Game/Battle/GameValue.h"
#include "game/Scripts/Game/Mission/MissionPlayerControl.h"
#include "game/Scripts/Game/UI/GameUI.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Text.h"
#include "engine/Time.h"

namespace zg {

void GameoverUI::Start() {
    Wire(Reward, "Reward", &GameoverUI::OnReward);
    Wire(Restart, "Restart", &GameoverUI::OnRestart);
    Wire(Main, "Main", &GameoverUI::OnMain);
    if (Text* coin = Coin.Get())
        coin->text = GameUI::FormatNumber(static_cast<int64_t>(BaseReward()));
    else
        Debug::LogError("{0}: GameoverUI.Coin is not set", SceneLookup::PathOf(transform()));
}

void GameoverUI::OnReward() {
    Ad* ad = Ad::Inst.Get();
    if (!ad) return;
    const Ref<GameoverUI> self(this);
    // The facade resumes the game first, whatever became of the screen.
    const bool shown = ad->ShowRewardPaused([self](bool isReward) {
        GameoverUI* screen = self.Get();
        if (!screen) return;
        if (isReward) {
            screen->RewardCoin(GameValue::AdsTimes);
            screen->LoadScene();
        } else {
            // An ad closed without a reward counts as a plain restart, so the base amount is still
            // paid.
            screen->OnRestart();
        }
    });
    // If no ad was shown the buttons stay usable, and the player can pick another way on.
    if (shown) DisableButtons();
}

void GameoverUI::OnRestart() {
    // Paid before the reload, while this scene's HUD and its EndState are still there.
    RewardCoin(1);
    LoadScene();
    Ad* ad = Ad::Inst.Get();
    Debug::Log("OnRestart   {0}", ad && ad->IsInterstitial());
    const bool shown = ad && ad->ShowAd(false, nullptr);
    Debug::Log("OnRestart   {0}   {1}", ad && ad->IsInterstitial(), shown);
}

void GameoverUI::OnMain() {
    DisableButtons();
    // Game time may stand still at this point, and the next scene must not start frozen.
    Time::timeScale = 1.f;
    SceneManager::LoadScene("GameGuard");
    if (Ad* ad = Ad::Inst.Get()) ad->ShowAd(false, nullptr);
}

// Multiplies the base amount: a base of 50 with time 3 pays 150. Without a HUD it logs an error
// and pays nothing.
void GameoverUI::RewardCoin(int32_t time) {
    GameUI* ui = GameUI::Inst.Get();
    if (!ui) {
        Debug::LogError("{0}: no HUD to pay the reward", SceneLookup::PathOf(transform()));
        return;
    }
    ui->ShowReward(BaseReward() * static_cast<float>(time));
}

void GameoverUI::LoadScene() {
    DisableButtons();
    Time::timeScale = 1.f;
    SceneManager::LoadScene(SceneManager::GetActiveScene().name());
    if (MissionPlayerControl* control = MissionPlayerControl::Inst.Get()) control->Restart();
}

// Only an EndState of 1 counts as a win; a running level, a loss or a missing HUD all take the
// other amount.
float GameoverUI::BaseReward() {
    const GameUI* ui = GameUI::Inst.Get();
    return GameValue::GetGameRewardCoin(ui && ui->EndState == 1);
}

// A missing button is logged by name and skipped, so the others still get their handlers.
void GameoverUI::Wire(const Ref<Button>& field, const char* name, void (GameoverUI::*handler)()) {
    Button* button = field.Get();
    if (!button) {
        Debug::LogError("{0}: GameoverUI.{1} is not set", SceneLookup::PathOf(transform()), name);
        return;
    }
    const Ref<GameoverUI> self(this);
    button->onClick.AddListener([self, handler] {
        soundResources::Cue("click");
        if (GameoverUI* screen = self.Get()) (screen->*handler)();
    });
}

// Keeps a second click from paying again while the next scene loads.
void GameoverUI::DisableButtons() {
    for (const Ref<Button>* field : {&Reward, &Restart, &Main})
        if (Button* button = field->Get()) button->interactable = false;
}

} // namespace zg
