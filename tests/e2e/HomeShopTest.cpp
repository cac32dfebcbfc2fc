// The real home scene with the simulated networks on their threads and the
// advert overlay, played through the pointer: buy the second soldier with
// coins saved up, watch an advert for double coins, and see every kill pay
// double for the three minutes that buys.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "game/Scripts/Game/Battle/GameValue.h"
#include "game/Scripts/Game/UI/AdsUI.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/Game/UI/SoldiersUI.h"
#include "game/Scripts/GameComponents.h"
#include "sdk/AdOverlay.h"
#include "sdk/Simulation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zg::test {
namespace {

GameObject* Find(Engine& engine, const std::string& path) {
    const size_t slash = path.find('/');
    for (const Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
        for (GameObject* root : scene->GetRootGameObjects())
            if (root->name == path.substr(0, slash) && !root->IsDestroying()) {
                if (slash == std::string::npos) return root;
                if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
            }
    return nullptr;
}

bool Shown(Engine& engine, const std::string& path) {
    GameObject* o = Find(engine, path);
    return o && o->activeInHierarchy();
}

TEST(HomeShopTest, BuyTheSecondSoldierThenWatchAnAdvertForThreeMinutesOfDoubleCoinsPerKill) {
    ScopedStore store;
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    const int32_t price = *GameValue::GetUnlockCoin(1);
    PlayerPrefs::SetInt("0Coin", price);
    RegisterAllComponents();
    LogCapture log;
    sdk::Simulation::Configure(sdk::AdsConfig::Headless());
    sdk::Simulation::SetViewer(std::make_shared<sdk::AdOverlay>());
    Engine engine(EngineConfig{AssetsDir(), 11});
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("GameGuard", error)) << error;
    HeadlessBackend backend(engine);
    const auto tap = [&backend](const std::string& path) {
        std::string why;
        EXPECT_TRUE(backend.Tap(path, &why)) << why;
    };
    backend.RunSeconds(1);
    const std::string roster = "Canvas/GameUI/Roster/Viewport/Content/";
    ASSERT_FALSE(Shown(engine, "Soldiers/Soldier1")) << "locked";

    // The purchase: the soldier joins at once, an interstitial pauses the game.
    tap(roster + "Item1/Lock/BuyPlayer");
    EXPECT_FALSE(SoldiersUI::IsLock(1));
    EXPECT_LT(GameUI::GetCoin(), price);
    EXPECT_TRUE(Shown(engine, "Soldiers/Soldier1"));
    EXPECT_FALSE(Shown(engine, roster + "Item1/Lock"));
    EXPECT_TRUE(Shown(engine, "AdOverlay"));
    EXPECT_EQ(Time::timeScale, 0.f);
    backend.RunSeconds(5.5);
    EXPECT_FALSE(Shown(engine, "AdOverlay"));
    EXPECT_EQ(Time::timeScale, 1.f);

    // Double coins for a rewarded advert watched to the end.
    for (int i = 0; i < 600 && !Shown(engine, "Canvas/GameUI/Rewards/Reward0"); ++i)
        backend.Step();
    tap("Canvas/GameUI/Rewards/Reward0");
    EXPECT_TRUE(Shown(engine, "AdOverlay"));
    EXPECT_EQ(Time::timeScale, 0.f);
    // To the frame of the close.
    for (int i = 0; i < 600 && Time::timeScale == 0.f; ++i)
        backend.Step();
    EXPECT_FALSE(Shown(engine, "AdOverlay"));
    ASSERT_EQ(AdsUI::Countdown0, 179);
    EXPECT_EQ(Find(engine, "Canvas/GameUI/Rewards/RewardTime0/txt")->GetComponent<Text>()->text, "03:00");

    // Every kill while it runs pays 82, twice level 1's 41; then 41 again.
    const double granted = Time::timeAsDouble();
    double ended = 0;
    int doubled = 0, single = 0;
    while (ended == 0 || Time::timeAsDouble() < ended + 60) {
        const int32_t coins = GameUI::GetCoin();
        const bool running = AdsUI::Countdown0 > 0;
        backend.Step();
        const int32_t paid = GameUI::GetCoin() - coins;
        if (ended == 0 && AdsUI::Countdown0 == 0) ended = Time::timeAsDouble();
        // The frame of the last tick is either: its kills came before the tick.
        if (running && AdsUI::Countdown0 > 0) {
            ASSERT_EQ(paid % 82, 0) << paid << " at " << Time::timeAsDouble();
            doubled += paid / 82;
        } else if (!running) {
            ASSERT_EQ(paid % 41, 0) << paid << " at " << Time::timeAsDouble();
            single += paid % 82 != 0;
        }
    }
    // 180 s bought, one taken by the tick at once, the next on the panel's own beat.
    EXPECT_GE(ended - granted, 178 - 1e-6);
    EXPECT_LE(ended - granted, 179 + 1e-6);
    EXPECT_GE(doubled, 20) << "two soldiers shoot for three minutes";
    EXPECT_GT(single, 0);
    EXPECT_TRUE(Shown(engine, "Canvas/GameUI/Rewards/Reward0")) << "offered again";
    for (const LogCapture::Line& line : log.Lines())
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
    sdk::Simulation::SetViewer(nullptr);
}

} // namespace
} // namespace zg::test
