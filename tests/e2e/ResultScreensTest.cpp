// The win and fail screens of the real level scene on the screen the engine
// sees in a pillarboxed 1920 x 1080 window, 608 x 1080: each of their buttons
// lies on it, is what a press at its centre lands on, and a tap through the
// input queue takes the player out of the ended level.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/internal/EngineCore.h"
#include "engine/internal/UiWorld.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/GameComponents.h"
#include "sdk/AdsConfig.h"
#include "sdk/Simulation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace zg::test {
namespace {

// Whether what a press lands on is the object at path or a part of it.
bool IsOrIsIn(const GameObject* hit, Engine& engine, const std::string& path) {
    for (GameObject* root : engine.activeScene().GetRootGameObjects()) {
        const size_t slash = path.find('/');
        if (root->name != path.substr(0, slash)) continue;
        const Transform* button = root->transform().Find(path.substr(slash + 1));
        for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
            if (t == button) return true;
    }
    return false;
}

TEST(ResultScreensTest, EveryButtonOfTheWinAndFailScreensIsOnAPillarboxedScreenAndTakesATap) {
    struct Case {
        bool win;
        const char* button;
        const char* scene; // where the tap goes
    } cases[] = {
        {true, "Reward", "GameMission"},  {true, "Restart", "GameMission"},  {true, "Main", "GameGuard"},
        {false, "Reward", "GameMission"}, {false, "Restart", "GameMission"}, {false, "Main", "GameGuard"},
    };
    RegisterAllComponents();
    sdk::Simulation::Configure(sdk::AdsConfig::Headless());
    for (const Case& c : cases) {
        const std::string path =
            std::string("Canvas/GameUI/") + (c.win ? "GameWin/" : "GameFail/") + c.button;
        SCOPED_TRACE(path);
        ScopedStore store;
        PlayerPrefs::SetInt("PrivacyPolicy", 1);
        Engine engine(EngineConfig{AssetsDir(), 5});
        HeadlessBackend backend(engine);
        backend.SetScreenSize({608, 1080});
        std::string error;
        ASSERT_TRUE(engine.LoadSceneNow("GameMission", error)) << error;
        // Long enough for the adverts to load, as a player's level is.
        backend.RunSeconds(1);
        const Ref<GameUI> ended = GameUI::Inst;
        ASSERT_TRUE(ended);
        GameUI::Inst->Gameover(c.win);
        backend.Step();

        Vector2 at;
        ASSERT_TRUE(engine.core().ui().ScreenPointOf(path, at, error)) << error;
        EXPECT_TRUE(at.x > 0 && at.x < 608 && at.y > 0 && at.y < 1080) << at.x << ", " << at.y;
        EXPECT_TRUE(IsOrIsIn(engine.core().ui().Raycast(at), engine, path));
        ASSERT_TRUE(backend.Tap(path, &error)) << error;
        backend.RunSeconds(8);
        EXPECT_FALSE(ended) << "the ended level is left";
        EXPECT_EQ(engine.activeScene().name(), c.scene);
    }
}

} // namespace
} // namespace zg::test
