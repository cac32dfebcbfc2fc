#pragma once
// GameoverUI is the result screen of a level, on the HUD's win panel and on its
// fail panel. It keeps no state of its own: win or fail is the HUD's EndState,
// read when the panel first shows, and the reward is the level's base reward
// (GameValue::GetGameRewardCoin), shown once, as a single reward, in Coin.
//
// Every way out reloads the level scene (at the stored level, which a win has
// already raised) or goes home, and pays at most once: Restart pays the base
// and asks for an interstitial; Reward shows a rewarded advert, which pays
// three times the base when it was watched to its reward and otherwise acts as
// Restart; Main goes home and pays nothing. No advert ready: Reward does
// nothing at all.
//
// The game is paused only between a rewarded advert that shows and its close,
// and every way out leaves it running, so no pause is carried into the next
// scene. Once a choice is made (an advert shows, or a scene is asked for) the
// three buttons stop taking presses: on a phone the advert covers them, and a
// second press must not pay again. The advert's close may come after this
// screen's scene is gone; it then only resumes the game.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <cstdint>

namespace zg {

class Button;
class Text;

class GameoverUI : public MonoBehaviour {
public:
    Ref<Button> Reward;
    Ref<Button> Restart;
    Ref<Button> Main;
    Ref<Text> Coin;

    void Start() override;

    void OnReward();
    void OnRestart();
    void OnMain();
    // Pays the base reward times `time` through the HUD (which truncates).
    void RewardCoin(int32_t time);
    // Reloads the active scene and re-arms the squad's start.
    void LoadScene();

private:
    // The base reward of the level just ended, win or fail as the HUD has it.
    static float BaseReward();
    void Wire(const Ref<Button>& field, const char* name, void (GameoverUI::*handler)());
    void DisableButtons();
};

} // namespace zg
