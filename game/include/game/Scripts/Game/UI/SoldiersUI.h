#pragma once
// SoldiersUI is the soldier roster of the home scene: one item per soldier
// type under "Viewport/Content", in child order, each with its name
// ("txtName"), level ("txtLV"), upgrade price ("txtCoin"), the lock cover
// shown while the type is locked ("Lock") with its buy button and unlock price
// ("Lock/BuyPlayer", "Lock/BuyPlayer/Text", "???" while the type before it is
// still locked) and the marker of an affordable next purchase ("Tip"). A click
// on an item upgrades it; holding it repeats the upgrade (PointerDownTime,
// after 1 s, then every frame). Buying unlocks the type for good and brings
// its guard soldier in at once; it does not need the type before it.
//
// Prices and levels are never kept: every refresh reads the store and the
// wallet again, and while the coin displays are refreshed (GameUI::UpdateCoin)
// the whole list is refreshed in every frame in which the balance, a level or
// a lock differs from what it last showed. Every purchase asks for an interstitial;
// an upgrade only after 600 s of game time and then at most once per 60 s.
// While an interstitial shows the game is paused; its close resumes it. An
// item pops (UiPop) on every purchase or upgrade made on it. A tap on the
// buy button of a type whose price still reads "???" and that cannot be
// bought shows the roster's optional "Hint" ("Hint/Text": which type to
// unlock first) for HintSeconds of real time.
//
// It also holds the lock and level store of the soldier types. Neither is kept
// in memory: type i is "ItemLock" + i (0 = locked, anything else unlocked) and
// "ItemLevel" + i (starts at 1) in the stored settings. A type is unlocked once
// and never locked again; its level only grows. Type 0 is unlocked whenever a
// roster wakes. MaxCount is the number of soldier types, set by the roster at
// its start and kept across scenes for the run (RunState). Inst is the roster
// woken last, never cleared, so it tests false once its scene is gone.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zg {

class Button;
class GameObject;
class Text;
class Transform;
class UiPop;

class SoldiersUI : public MonoBehaviour {
public:
    static inline Ref<SoldiersUI> Inst;
    static int32_t& MaxCount;
    // By soldier type: Chinese, English.
    static const std::array<std::string, 6> Name0;
    static const std::array<std::string, 6> Name1;

    // The parent of the home scene's guard soldiers.
    Ref<Transform> Soldiers;
    float HintSeconds = 2.5f;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Rewrites every item's name in the current language.
    void UpdateName();
    void UpdateUI();
    void OnUnlock(int index);
    void OnUpgrade(int index);

    static bool IsLock(int index);
    static void Unlock(int index);
    static int32_t GetItemLevel(int index);
    static void AddItemLevel(int index);

private:
    // The parts of one item; a part the scene lacks was reported at start and stays empty.
    struct Item {
        Ref<Button> button;
        Ref<Text> name, level, coin, buyText;
        Ref<GameObject> lock, tip;
        Ref<Button> buy;
        Ref<UiPop> pop;
    };

    // Pauses the game while an interstitial shows, if the facade lets one through.
    static void ShowInterstitial();
    void Pop(int index);
    void OnLockedTap(int index);

    // What a refresh is made from; a frame that finds the same has nothing to redo.
    struct Shown {
        bool valid = false; // false: refresh in any case
        int32_t coin = 0;
        std::array<int32_t, 8> levels{};
        uint32_t locks = 0; // bit i: type i locked
        bool operator==(const Shown&) const = default;
    };
    Shown Showing() const;

    std::vector<Item> _items;
    Shown _shown;
    // Game time before which an upgrade asks for no interstitial.
    float _adTime = 0.f;
    Ref<GameObject> _hint;
    Ref<Text> _hintText;
    double _hintUntil = 0;
};

} // namespace zg
