// The HUD and its panels: settings, rewards, the end of a level, the privacy
// notice, and what happens when a part is missing.

#include "ScreenFixture.h"

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/PlayerPrefs.h"
#include "engine/RectTransform.h"
#include "engine/SceneManager.h"
#include "engine/internal/BackendHooks.h"
#include "engine/internal/EngineCore.h"
#include "game/Ads/PrivacyPolicy.h"
#include "game/Effects/BrightnessSaturationAndContrast.h"
#include "game/Scripts/Common/Language.h"
#include "game/Scripts/Game/Mission/MissionPlayerControl.h"
#include "game/Scripts/Game/UI/GameUI.h"

namespace zg::test {
namespace {

// StartHud, Tap, Shown and TextAt are inherited, and objects are addressed by their path from the
// scene root. A test that taps the HUD or needs game time to pass stores PrivacyPolicy as 1 first,
// unless the notice is its subject; otherwise the notice would cover the screen and pause the
// game.
class HudTest : public ScreenTest {};

TEST_F(HudTest, TheLevelLabelIsInTheLanguageChosenAndFollowsASwitchAtOnce) {
    struct Case {
        int32_t language; // 0: nothing stored, a Chinese device
        int32_t level;    // 0: nothing stored
        const char* label;
        const char* switched; // after a switch to the other language
    };
    // Code 6 stands for Chinese and 10 for English. With nothing stored the device's language
    // decides, and a missing level counts as 1.
    const Case cases[] = {{0, 0, "第1关", "Level 1"},
                          {10, 0, "Level 1", "第1关"},
                          {6, 3, "第3关", "Level 3"},
                          {10, 3, "Level 3", "第3关"}};
    for (const Case& c : cases) {
        // Gives the case an empty store. Being declared first in the loop body, it outlives the
        // TearDown at the end of the round.
        ScopedStore fresh;
        Application::SetSystemLanguage(SystemLanguage::ChineseTraditional);
        if (c.language) PlayerPrefs::SetInt("language", c.language);
        if (c.level) PlayerPrefs::SetInt("Level", c.level);
        StartHud();
        backend->Step();
        EXPECT_EQ(TextAt("Canvas/GameUI/Level/LV"), c.label);
        // No step follows before the label is read again, so the switch has to rewrite the text
        // within the call.
        Language::StaticChangeLanguage(c.language == 10 ? 6 : 10);
        EXPECT_EQ(TextAt("Canvas/GameUI/Level/LV"), c.switched);
        TearDown();
    }
}

TEST_F(HudTest, SettingsPauseUntilTheirCloseButtonEvenIfSomethingElsePausedFirst) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    StartHud();
    backend->Step();
    // Closing the panel sets the time scale to 1 instead of restoring the earlier value, so a game
    // that was already at 0 runs again as well. The second round also shows that buttons work
    // while the game is paused.
    for (const float before : {1.f, 0.f}) {
        Time::timeScale = before;
        ASSERT_TRUE(Tap("Canvas/GameUI/btnSetup"));
        EXPECT_TRUE(Shown("Canvas/GameUI/Setup"));
        EXPECT_EQ(Time::timeScale, 0.f);
        const double paused = Time::timeAsDouble();
        backend->Step(30);
        EXPECT_EQ(Time::timeAsDouble(), paused) << "the game stands still behind the panel";
        ASSERT_TRUE(Tap("Canvas/GameUI/Setup/btnClose"));
        EXPECT_FALSE(Shown("Canvas/GameUI/Setup"));
        EXPECT_EQ(Time::timeScale, 1.f) << "paused at " << before << " before";
    }
}

TEST_F(HudTest, TheSoundSwitchMutesTheOutputAndAMutedPlayerStartsMuted) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    StartHud();
    backend->Step();
    EXPECT_EQ(AudioListener::volume, 1.f);
    ASSERT_TRUE(Tap("Canvas/GameUI/btnSetup"));
    struct Step {
        int32_t stored;
        bool open;
        float volume;
    };
    // The stored number is a mute flag, not a loudness: 1 goes with an output of 0, and 0 with an
    // output of 1. The list has to end muted, because the restart below relies on it.
    const Step steps[] = {{1, false, 0.f}, {0, true, 1.f}, {1, false, 0.f}};
    for (const Step& s : steps) {
        ASSERT_TRUE(Tap("Canvas/GameUI/Setup/btnSound"));
        EXPECT_EQ(PlayerPrefs::GetInt("volume", -1), s.stored);
        EXPECT_EQ(Shown("Canvas/GameUI/Setup/btnSound/Open"), s.open);
        EXPECT_EQ(Shown("Canvas/GameUI/Setup/btnSound/Close"), !s.open);
        EXPECT_EQ(AudioListener::volume, s.volume);
    }

    // The next run: muted from its first frame, before anyone opens the panel.
    TearDown();
    // The listener's volume is static and does not belong to one engine. Raising it to 1 by hand
    // means that the 0 found after StartHud was set from the store.
    AudioListener::volume = 1.f;
    StartHud();
    EXPECT_EQ(AudioListener::volume, 0.f);
}

TEST_F(HudTest, TheLanguageSwitchOffersTheOtherLanguageAndRewritesTheTextsAtOnce) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    PlayerPrefs::SetInt("language", 6);
    StartHud();
    backend->Step();
    ASSERT_TRUE(Tap("Canvas/GameUI/btnSetup"));
    struct Step {
        int32_t stored;
        const char* title;
        bool offersEnglish;
    };
    // The first entry describes the panel as it opens and needs no tap; the later ones follow one
    // tap each. The button names the language it would switch to, so English is offered while
    // Chinese is active.
    const Step steps[] = {{6, "设置", true}, {10, "Setup", false}, {6, "设置", true}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        if (i > 0) {
            ASSERT_TRUE(Tap("Canvas/GameUI/Setup/btnLanguage"));
        }
        const Step& s = steps[i];
        EXPECT_EQ(PlayerPrefs::GetInt("language", -1), s.stored);
        EXPECT_EQ(TextAt("Canvas/GameUI/Setup/Title"), s.title);
        EXPECT_EQ(Shown("Canvas/GameUI/Setup/btnLanguage/txtEnglish"), s.offersEnglish);
        EXPECT_EQ(Shown("Canvas/GameUI/Setup/btnLanguage/txtChinese"), !s.offersEnglish);
    }
}

TEST_F(HudTest, OnlyTheFirstGameoverOfASceneEndsTheLevel) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    PlayerPrefs::SetInt("Level", 4);
    struct Case {
        bool first, second;
        const char* shown;
        const char* hidden;
        int32_t endState, level;
    };
    // The store carries over from one case to the next: the win raises level 4 to 5, and the fail
    // then leaves the 5 alone.
    const Case cases[] = {{true, false, "GameWin", "GameFail", 1, 5},
                          {false, true, "GameFail", "GameWin", 0, 5}};
    for (const Case& c : cases) {
        StartHud();
        backend->Step();
        // Opened after the start, so that the single line expected below counts nothing but the
        // three Gameover calls.
        LogCapture log;
        GameUI::Inst->Gameover(c.first);
        // Neither the opposite result nor a repeat of the first one may change the screen, the end
        // state or the level after the first call.
        GameUI::Inst->Gameover(c.second);
        GameUI::Inst->Gameover(c.first);
        EXPECT_TRUE(Shown("Canvas/GameUI/" + std::string(c.shown)));
        EXPECT_FALSE(Shown("Canvas/GameUI/" + std::string(c.hidden)));
        EXPECT_EQ(GameUI::Inst->EndState, c.endState);
        EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), c.level) << "raised once, on a win only";
        EXPECT_EQ(Time::timeScale, 1.f) << "the end of a level does not pause";
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text, c.first ? "Gameover True" : "Gameover False");
        TearDown();
    }
}

TEST_F(HudTest, TheLevelGreysBehindTheFailScreenAndNotBehindTheWinScreen) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    for (const bool win : {true, false}) {
        // The backend is built on the engine, so it is released first and the new pair is made in
        // the opposite order.
        backend.reset();
        engine.reset();
        engine = std::make_unique<Engine>(EngineConfig{AssetsDir(), 5});
        backend = std::make_unique<HeadlessBackend>(*engine);
        std::string error;
        // The real level scene is loaded here, as the test needs the grey effect on its main
        // camera.
        ASSERT_TRUE(engine->LoadSceneNow("GameMission", error)) << error;
        backend->Step(2);
        Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        auto* grey = camera->GetComponent<BrightnessSaturationAndContrast>();
        ASSERT_NE(grey, nullptr);
        EXPECT_FALSE(grey->enabled()) << "the level plays in colour";
        ASSERT_TRUE(GameUI::Inst);
        GameUI::Inst->Gameover(win);
        EXPECT_EQ(grey->enabled(), !win) << (win ? "win" : "fail");
        // The low saturation is in place after a win too; whether the picture turns grey depends
        // on the component being enabled.
        EXPECT_LT(grey->saturation, 0.5f);
    }
}

TEST_F(HudTest, ARewardPaysAtOnceAndItsEffectHidesThreeSecondsAfterTheFirstOfTwo) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    PlayerPrefs::SetInt("0Coin", 1000);
    StartHud();
    RunUntil(1.0);
    ASSERT_FALSE(GameUI::UpdateCoin) << "settled one fixed step after the start";
    // The fraction is dropped before the sum: 1000 + 2 = 1002. In the same way the later -0.9
    // becomes 0 and takes nothing away.
    GameUI::Inst->ShowReward(2.9f);
    EXPECT_EQ(GameUI::GetCoin(), 1002) << "truncated toward zero, stored at once";
    EXPECT_TRUE(GameUI::UpdateCoin);
    EXPECT_EQ(TextAt("Canvas/GameUI/Coin/Text"), "1K");
    backend->Step(2);
    EXPECT_EQ(TextAt("Canvas/GameUI/Coin/Text"), "1K") << "the counter shows the short form";
    struct Check {
        double at;
        bool shown;
    };
    // The first reward, at 1.0, sets the hide for 4.0, and the second, at 3.0, does not move it;
    // 3.95 and 4.05 bracket that moment. The check at 5.5 comes before 6.0, where a hide counted
    // from the second reward would fall.
    const Check checks[] = {{2.9, true}, {3.0, true}, {3.95, true}, {4.05, false}, {5.5, false}};
    bool second = false;
    for (const Check& c : checks) {
        RunUntil(c.at);
        if (!second && c.at >= 3.0) {
            GameUI::Inst->ShowReward(-0.9f); // pays nothing, shows the effect again: 2 s after the first
            second = true;
        }
        EXPECT_EQ(Shown("Canvas/GameUI/FXDiamond"), c.shown) << "at " << c.at;
    }
    EXPECT_EQ(GameUI::GetCoin(), 1002);

    // Paused, the hide waits: the delay counts game time.
    GameUI::Inst->ShowReward(1e12f);
    // The reward is far beyond what 32 bits hold, and the balance stops at the largest value
    // instead of wrapping round to a negative one.
    EXPECT_EQ(GameUI::GetCoin(), 2147483647);
    Time::timeScale = 0.f;
    // Five seconds of frames are longer than the three-second delay, but game time stands still,
    // so the effect stays.
    backend->RunSeconds(5);
    EXPECT_TRUE(Shown("Canvas/GameUI/FXDiamond"));
    Time::timeScale = 1.f;
    backend->RunSeconds(3.1);
    EXPECT_FALSE(Shown("Canvas/GameUI/FXDiamond"));
}

TEST_F(HudTest, ARewardsCoinsFlyIntoTheCounterWhichPopsAsTheyLandAndStartAgainWithTheNextReward) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    StartHud();
    RunUntil(1.0);
    RectTransform& coin = *Find("Canvas/GameUI/FXDiamond/Coin1")->GetComponent<RectTransform>();
    const Vector2 home = coin.anchoredPosition();
    // Measured once, before the icon pops and its scale changes.
    const Rect icon = Find("Canvas/GameUI/Coin/Icon")->GetComponent<RectTransform>()->screenRect();
    // Compares the centres of the two screen rectangles. The coin and the icon have different
    // parents, so their anchored positions cannot be compared directly.
    auto distanceToIcon = [&] {
        const Rect r = coin.screenRect();
        return glm::length(Vector2(r.x + r.width / 2 - icon.x - icon.width / 2,
                                   r.y + r.height / 2 - icon.y - icon.height / 2));
    };
    // The second round checks that a coin which has already landed and been hidden is put back to
    // its home position and shown again.
    for (int reward = 0; reward < 2; ++reward) {
        SCOPED_TRACE(reward);
        GameUI::Inst->ShowReward(10.f);
        backend->Step();
        EXPECT_EQ(coin.anchoredPosition(), home) << "each reward's coins start in the burst";
        EXPECT_TRUE(Shown("Canvas/GameUI/FXDiamond/Coin1"));
        const float start = distanceToIcon();
        backend->RunSeconds(0.9);
        EXPECT_LT(distanceToIcon(), start * 0.8f) << "on the way to the counter";
        EXPECT_TRUE(Shown("Canvas/GameUI/FXDiamond/Coin1"));
        // About 1.24 s after the reward, counting the single step and the 0.9 s before. The coins
        // have landed by then, and the icon is still enlarged from the pop, so this moment has to
        // fall inside the pop.
        backend->RunSeconds(0.32);
        EXPECT_FALSE(Shown("Canvas/GameUI/FXDiamond/Coin0"));
        EXPECT_FALSE(Shown("Canvas/GameUI/FXDiamond/Coin1")) << "landed";
        EXPECT_GT(Find("Canvas/GameUI/Coin/Icon")->transform().localScale().x, 1.f) << "the counter pops";
        // Takes the round past the three seconds after which the effect hides, so the next reward
        // starts from a hidden effect.
        backend->RunSeconds(3);
        EXPECT_FALSE(Shown("Canvas/GameUI/FXDiamond"));
    }
}

TEST_F(HudTest, TheCoinCounterFollowsTheWalletEveryFixedStepOnceItChanged) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    PlayerPrefs::SetInt("0Coin", 41);
    StartHud();
    EXPECT_EQ(TextAt("Canvas/GameUI/Coin/Text"), "0") << "as the scene wrote it, until the first fixed step";
    RunUntil(0.5);
    EXPECT_EQ(TextAt("Canvas/GameUI/Coin/Text"), "41");
    PlayerPrefs::SetInt("0Coin", 99); // another program's change: no refresh is asked for
    RunUntil(1.0);
    EXPECT_EQ(TextAt("Canvas/GameUI/Coin/Text"), "41");
    // The sum is built on the stored 99, not on the 41 still displayed: 99 + 1500 = 1599, shown as
    // 1.6K. AddCoin also sets the flag that makes the counter read the wallet again.
    GameUI::AddCoin(1500);
    backend->Step(2);
    EXPECT_EQ(TextAt("Canvas/GameUI/Coin/Text"), "1.6K");
    PlayerPrefs::SetInt("0Coin", 12345);
    // The counter is refreshed on fixed steps, and two frames leave room for one.
    backend->Step(2);
    EXPECT_EQ(TextAt("Canvas/GameUI/Coin/Text"), "12.3K") << "the flag stays set until the next scene";
}

TEST_F(HudTest, PlayLoadsTheLevelSceneAfterTheFrameAndInitHidesTheTip) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    StartHud();
    backend->Step();
    GameUI::Inst->Init();
    EXPECT_FALSE(Shown("Canvas/GameUI/Tip"));
    LogCapture log;
    ASSERT_TRUE(Tap("Canvas/GameUI/btnPlay"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "GameMission"));
    // The tap just asks for the scene. The change takes place during this step, after which the
    // reference to the old HUD is empty.
    backend->Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "GameMission");
    EXPECT_FALSE(GameUI::Inst) << "the HUD went with its scene";
}

TEST_F(HudTest, ThePrivacyNoticeShowsOnTheFirstStartOnlyAndPausesUntilContinue) {
    struct Case {
        const char* what;
        int32_t stored; // -1: nothing stored
        bool shown;
    };
    // A stored 0 is treated like a missing entry, and the notice shows in both cases.
    const Case cases[] = {
        {"first start", -1, true}, {"shown before, answered or not", 1, false}, {"not yet shown", 0, true}};
    for (const Case& c : cases) {
        ScopedStore fresh;
        if (c.stored >= 0) PlayerPrefs::SetInt("PrivacyPolicy", c.stored);
        StartHud();
        backend->Step(2);
        EXPECT_EQ(Shown("Canvas/GameUI/Privacy"), c.shown) << c.what;
        // The flag is written when the notice appears, before it is answered. Leaving the game
        // without pressing Continue therefore does not bring it back at the next start.
        EXPECT_EQ(PlayerPrefs::GetInt("PrivacyPolicy", -1), c.shown ? 1 : c.stored) << c.what;
        EXPECT_EQ(Time::timeScale, c.shown ? 0.f : 1.f) << c.what;
        if (c.shown) {
            const double paused = Time::timeAsDouble();
            // A true result from Tap does not mean that the button acted. The notice lies on top,
            // and the scene name checked below shows that Play did not run.
            ASSERT_TRUE(Tap("Canvas/GameUI/btnPlay"));
            backend->Step();
            EXPECT_EQ(SceneManager::GetActiveScene().name(), "Hud") << "the notice covers the screen";
            EXPECT_EQ(Time::timeAsDouble(), paused);
            ASSERT_TRUE(Tap("Canvas/GameUI/Privacy/Agree"));
            EXPECT_FALSE(Shown("Canvas/GameUI/Privacy"));
            EXPECT_EQ(Time::timeScale, 1.f);
        }
        TearDown();
    }
}

TEST_F(HudTest, AFirstStartStraightIntoTheLevelShowsTheNoticeOverAPausedGameAndTheLevelPlaysOnceAnswered) {
    // Opened before the engine is made, so the error check at the end covers loading and the
    // paused frames as well as the run.
    LogCapture log;
    engine = std::make_unique<Engine>(EngineConfig{AssetsDir(), 5});
    backend = std::make_unique<HeadlessBackend>(*engine);
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("GameMission", error)) << error;
    backend->Step(3);
    ASSERT_TRUE(Shown("Canvas/GameUI/Privacy"));
    EXPECT_EQ(PlayerPrefs::GetInt("PrivacyPolicy", 0), 1);
    EXPECT_EQ(Time::timeScale, 0.f);
    const double paused = Time::timeAsDouble();
    backend->Step(120);
    EXPECT_EQ(Time::timeAsDouble(), paused);
    ASSERT_TRUE(MissionPlayerControl::Inst);
    // The flag depends on a delay in game time, so the 120 paused frames bring it no closer.
    EXPECT_FALSE(MissionPlayerControl::Inst->GameStart) << "the run goes live only on game time";

    ASSERT_TRUE(Tap("Canvas/GameUI/Privacy/Agree"));
    EXPECT_FALSE(Shown("Canvas/GameUI/Privacy"));
    EXPECT_EQ(Time::timeScale, 1.f);
    // Game time goes on from the value it was frozen at, and 1.05 s of it are enough for the run
    // to go live.
    RunUntil(paused + 1.05);
    ASSERT_TRUE(MissionPlayerControl::Inst->GameStart);
    const float startZ = MissionPlayerControl::Inst->transform().position().z;
    // GameStart makes the level ready but does not move the player. The press sets Init, and the
    // player then has to cover more than one unit in 30 frames.
    backend->PointerDown(Vector2(270, 480));
    backend->Step(30);
    backend->PointerUp();
    EXPECT_TRUE(MissionPlayerControl::Inst->Init) << "a press on the road starts the run";
    EXPECT_GT(MissionPlayerControl::Inst->transform().position().z, startZ + 1.f);
    for (const LogCapture::Line& line : log.Lines())
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(HudTest, TheNoticeSpeaksThePlayersLanguageAndItsLinkOpensThatLanguagesPage) {
    struct Case {
        int32_t language;
        const char* title;
        const char* button;
        const char* link;
    };
    const Case cases[] = {{6, "隐私声明", "继续", "隐私政策"}, {10, "Privacy", "Continue", "Privacy Policy"}};
    std::vector<std::string> pages;
    for (const Case& c : cases) {
        ScopedStore fresh;
        PlayerPrefs::SetInt("language", c.language);
        StartHud();
        // The hook below keeps a reference to this list, so the list has to live until TearDown
        // has ended the engine at the close of the round.
        std::vector<std::string> opened;
        detail::BackendHooks hooks;
        // Records the address instead of opening a browser and reports success to the caller.
        hooks.openURL = [&opened](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        engine->core().AttachBackend(std::move(hooks));
        backend->Step(2);
        EXPECT_EQ(TextAt("Canvas/GameUI/Privacy/Window/Title"), c.title);
        EXPECT_EQ(TextAt("Canvas/GameUI/Privacy/Agree/Text"), c.button);
        EXPECT_EQ(TextAt("Canvas/GameUI/Privacy/Window/Link"), c.link);
        EXPECT_FALSE(TextAt("Canvas/GameUI/Privacy/Window/Content").empty());
        ASSERT_TRUE(Tap("Canvas/GameUI/Privacy/Window/Link"));
        ASSERT_EQ(opened.size(), 1u);
        // The address depends on the language in use, so it is compared while this round's
        // language is still active.
        EXPECT_EQ(opened[0], PrivacyPolicy::PageAddress());
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for the prefix.
        EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
        pages.push_back(opened[0]);
        EXPECT_TRUE(Shown("Canvas/GameUI/Privacy")) << "the notice stays until Continue";
        EXPECT_EQ(Time::timeScale, 0.f);
        TearDown();
    }
    EXPECT_NE(pages[0], pages[1]);
}

TEST_F(HudTest, AMissingPartIsOneErrorLineWithItsPathAndTheRestWorksOn) {
    struct Case {
        std::set<std::string> omit;
        std::vector<std::string> errors;
    };
    // The omitted paths are relative to Canvas/GameUI. Parts looked up below a missing object are
    // reported too, so leaving out btnLanguage gives three lines, while a missing Level gives
    // none. The lists are compared as they stand, so the order of the errors counts as well.
    const std::vector<Case> cases = {
        {{"Setup/btnClose"}, {"Setup not have close"}},
        {{"Coin/Text"}, {"Canvas/GameUI/Coin/Text is missing"}},
        {{"Level"}, {}},
        {{"Setup/btnSound/Close", "Setup/btnLanguage"},
         {"Canvas/GameUI/Setup/btnSound/Close is missing",
          "Canvas/GameUI/Setup/btnLanguage/txtEnglish is missing",
          "Canvas/GameUI/Setup/btnLanguage/txtChinese is missing",
          "Canvas/GameUI/Setup/btnLanguage is missing"}},
        {{"FXDiamond", "GameWin"},
         {"Canvas/GameUI/FXDiamond is missing", "Canvas/GameUI/GameWin is missing"}},
    };
    for (const Case& c : cases) {
        ScopedStore fresh;
        PlayerPrefs::SetInt("PrivacyPolicy", 1);
        // Opened before the HUD starts, so that errors logged while it looks up its parts are
        // captured.
        LogCapture log;
        StartHud(c.omit);
        backend->Step(2);
        // Opening the panel pauses the game, but the reward and the win are stored at once all the
        // same: the balance goes from 0 to 5 and the level from 1 to 2.
        Tap("Canvas/GameUI/btnSetup");
        GameUI::Inst->ShowReward(5);
        GameUI::Inst->Gameover(true);
        std::vector<std::string> errors;
        for (const LogCapture::Line& line : log.Lines())
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        // The alphabetically first omitted path names the case in a failure message, so a case
        // must omit at least one part.
        EXPECT_EQ(errors, c.errors) << *c.omit.begin();
        EXPECT_EQ(GameUI::GetCoin(), 5) << "the reward is paid all the same";
        EXPECT_EQ(PlayerPrefs::GetInt("Level", 1), 2);
        EXPECT_TRUE(Shown("Canvas/GameUI/Setup"));
        TearDown();
    }
}

} // namespace
} // namespace zg::test
