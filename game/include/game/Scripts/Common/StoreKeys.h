#pragma once
// StoreKeys names every key the game reads or writes in the stored settings
// (PlayerPrefs), with the class that owns it. The texts are the saves' format:
// a player's progress is found under them, so they never change. Values are
// 32-bit integers; each key's default belongs to the code that reads it.

#include <string>

namespace zg {

class StoreKeys {
public:
    // The coin balance, 0 .. 2147483647 (GameUI's wallet).
    static constexpr const char* Coin = "0Coin";
    // The mission level to play next, from 1 (GameValue).
    static constexpr const char* Level = "Level";
    // Zombies in the home scene after its last spawn, at most 20 (GuardZombieCreate).
    static constexpr const char* ZombiesCount = "ZombiesCount";
    // The text language: 6 Chinese, 10 English; absent until the first start chose (Language).
    static constexpr const char* Language = "language";
    // 0 sound on, 1 muted (SetupUI).
    static constexpr const char* Volume = "volume";
    // 1 once the privacy notice has been shown (PrivacyPolicy, read by GameUI).
    static constexpr const char* PrivacyPolicy = "PrivacyPolicy";

    // Soldier type index: 0 locked, anything else unlocked (SoldiersUI).
    static std::string ItemLock(int index) { return "ItemLock" + std::to_string(index); }
    // Soldier type index's upgrade level, from 1 (SoldiersUI).
    static std::string ItemLevel(int index) { return "ItemLevel" + std::to_string(index); }
};

} // namespace zg
