// The home scene from its scene file, as a player with a fresh store and the
// first soldier unlocked would have it running for a few minutes.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/Scripts/Game/Guard/GuardSoliderAI.h"
#include "game/Scripts/Game/Guard/GuardZombieCreate.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/GameComponents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zg::test {
namespace {

TEST(GuardSceneTest, TheFirstSoldierKillsZombiesForCoinsWhileTheSpawnerKeepsToTheCap) {
    ScopedStore store;
    PlayerPrefs::SetInt("ItemLock0", 1);
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    RegisterAllComponents();
    LogCapture log;
    Engine engine(EngineConfig{AssetsDir(), 11});
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("GameGuard", error)) << error;
    HeadlessBackend backend(engine);
    backend.Step();

    Transform* soldiers = nullptr;
    for (GameObject* root : engine.activeScene().GetRootGameObjects())
        if (root->name == "Soldiers") soldiers = &root->transform();
    ASSERT_NE(soldiers, nullptr);
    ASSERT_EQ(soldiers->childCount(), 6);
    backend.Step(2);
    for (int i = 0; i < 6; ++i) {
        GameObject& soldier = soldiers->GetChild(i)->gameObject();
        EXPECT_NE(soldier.GetComponent<GuardSoliderAI>(), nullptr);
        EXPECT_EQ(soldier.activeSelf(), i == 0) << soldier.name << ": only type 0 is unlocked";
    }

    ASSERT_TRUE(GuardZombieCreate::Inst);
    Transform* zombies = GuardZombieCreate::Inst->GetZombies();
    ASSERT_NE(zombies, nullptr);
    const int cap = 10 * 1 + 1; // level 1
    int most = 0;
    while (Time::timeAsDouble() < 180.0) {
        backend.Step();
        const int n = zombies->childCount();
        most = std::max(most, n);
        ASSERT_LE(n, cap) << "at " << Time::timeAsDouble() << " s";
        // The count stored at the last spawn; kills since then only lower what is present.
        ASSERT_LE(n, PlayerPrefs::GetInt("ZombiesCount", -1));
    }
    EXPECT_EQ(most, cap);
    const int32_t stored = PlayerPrefs::GetInt("ZombiesCount", -1);
    EXPECT_GE(stored, 1);
    EXPECT_LE(stored, cap);

    const int32_t coins = GameUI::GetCoin();
    EXPECT_GE(coins, 41 * 10) << "a kill at level 1 pays 41";
    EXPECT_EQ(coins % 41, 0);
    EXPECT_TRUE(GameUI::UpdateCoin);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    for (const LogCapture::Line& line : log.Lines())
        EXPECT_NE(line.level, LogLevel::Error) << line.text;

    // The next visit starts from the stored count: about half of it, at once.
    ASSERT_TRUE(engine.LoadSceneNow("GameGuard", error)) << error;
    backend.Step();
    ASSERT_TRUE(GuardZombieCreate::Inst);
    EXPECT_LE(GuardZombieCreate::Inst->GetZombies()->childCount(), stored);
}

} // namespace
} // namespace zg::test
