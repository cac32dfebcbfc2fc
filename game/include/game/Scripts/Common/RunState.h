#pragma once
// RunState is the game's static state that lasts one run of the engine, in one
// place: the coin displays' refresh flag, the number of soldier types, the two
// reward boosts' countdowns, the squad's last gate pass, the translated texts'
// refresh list and the unlock price table. The game keeps reaching each piece
// by the name of the class it belongs to (GameUI::UpdateCoin,
// SoldiersUI::MaxCount, AdsUI::Countdown0 and Countdown1,
// MissionSoldierAI::DoorTime, Language::CallbackList, GameValue::UnlockCoinList):
// those are references into Current.
//
// Rules:
//  - a scene load leaves it alone: within a run every piece goes on from scene
//    to scene;
//  - the engine that ran the game puts every piece back to its start value as
//    it goes (Engine::OnShutdown), so the next engine in the same process
//    starts as a fresh process would;
//  - game code calls Watch() before it changes a piece, which asks the running
//    engine, once, for that reset; without an engine it does nothing.

#include "game/Scripts/Common/Language.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zg {

class RunState {
public:
    bool updateCoin = true;
    int32_t maxCount = 0;
    int32_t countdown0 = 0;
    int32_t countdown1 = 0;
    float doorTime = 0.f;
    std::vector<Language::Callback> languageCallbacks;
    std::optional<std::vector<int32_t>> unlockCoinList;

    // Constant-initialised, so the names that refer into it are safe from any static.
    static RunState Current;

    static void Watch();

private:
    static void Reset();

    static inline bool _watched = false;
};

} // namespace zg
