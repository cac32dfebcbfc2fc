#pragma once
// GameUI is the HUD of a scene, on the root object of its interface
// ("Canvas/GameUI"), and the coin wallet. Inst is the HUD created last; it is
// never cleared, so it tests false once its scene is gone.
//
// The HUD finds its parts by exact child path: "btnSetup" opens "Setup" (whose
// "btnClose" closes it), "Coin/Text" shows the balance, "Level/LV" the level
// (optional), "Privacy" is the first-start notice, "GameWin" and "GameFail"
// end a level, "FXDiamond" shows for 3 s of game time after a reward. A
// missing part is one error line with its path; the rest works on. Panels
// start hidden in the scene and the HUD only ever shows them. A panel opened
// from the HUD pauses the game (time scale 0); its close button resumes it.
// EndState moves once per scene from -1 to 1 (won) or 0 (failed).
//
// Escape, and a phone's back key, go back as a phone's games do: they press
// the close button of the topmost open panel that has one; with no panel open
// they open the settings, which pause. A panel that must be answered (the
// privacy notice, the end of a level) and an advert, which answers for itself,
// keep them from reaching what is beneath. They never leave the game.
//
// The wallet is static: the balance is never kept in memory but is the stored
// "0Coin", read afresh on every call and kept within 0 .. 2147483647.
// UpdateCoin tells the coin displays that the balance may have changed: every
// wallet change and every HUD start sets it, and the coin text is rewritten
// every fixed step while it is set; only the first fixed step after a HUD
// starts clears it. It is true when a run starts and lasts the run (RunState).

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zg {

class GameObject;
class Text;
class Transform;

class GameUI : public MonoBehaviour {
public:
    static inline Ref<GameUI> Inst;
    static bool& UpdateCoin;

    Ref<GameObject> Tip;
    int32_t EndState = -1;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // The level label ("Level/LV") in the language chosen now.
    void UpdateLevel();
    // The first touch of a level: the start hint goes.
    void Init();
    void Play();
    // Only the first call of a scene counts.
    void Gameover(bool win);
    // Pays the coins at once, truncated toward zero, and shows the coin effect.
    void ShowReward(float coin);
    void HideFx();
    // Wires each panel's "btnClose" to resume the game and hide the panel.
    static void BtnClose(const std::vector<Transform*>& transforms);

    static int32_t GetCoin();
    // Adds a reward; the balance saturates at 2147483647.
    static void AddCoin(int64_t value);
    // Removes a price; the balance never goes below 0. Callers check affordability.
    static void SubtractCoin(int64_t value);
    static std::string GetCoinStr();
    // Short display text: 999, 1K, 1.5K, 12.3K, 1M, 2.5B ...
    static std::string FormatNumber(int64_t num);

private:
    Coroutine SettleCoin();
    // What Escape or the back key does.
    void Back();
    // Shows a child panel; an error line when the scene has none.
    void Show(const char* path);

    Ref<Text> _coin, _level;
};

} // namespace zg
