#pragma once
// GameUI is the home and mission HUD; for now it holds the coin wallet and the
// calls a level run makes on the HUD of its scene (Inst, the most recently
// created one). The balance is never kept in memory: it is the stored "0Coin",
// read afresh on every call and kept within 0 .. 2147483647 by the wallet
// operations. UpdateCoin tells the coin displays that the balance may have
// changed; every wallet change sets it. EndState is -1 while the level runs and
// moves once, to 1 on a win or 0 on a fail.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <cstdint>
#include <string>

namespace zg {

class GameUI : public MonoBehaviour {
public:
    static inline Ref<GameUI> Inst;
    static bool UpdateCoin;

    int32_t EndState = -1;

    void Awake() override;
    // The first touch of a level.
    void Init();
    // Ends the level once; later calls in the same scene are ignored.
    void Gameover(bool win);

    static int32_t GetCoin();
    // Adds a reward; the balance saturates at 2147483647.
    static void AddCoin(int64_t value);
    // Removes a price; the balance never goes below 0. Callers check affordability.
    static void SubtractCoin(int64_t value);
    static std::string GetCoinStr();
    // Short display text: 999, 1K, 1.5K, 12.3K, 1M, 2.5B ...
    static std::string FormatNumber(int64_t num);
};

} // namespace zg
