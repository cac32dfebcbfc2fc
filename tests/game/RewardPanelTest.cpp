// The home scene's advert rewards: the timed boosts and their countdowns, the
// fly-ad offer and the coin video button, over the simulated networks.

#include "ShopFixture.h"

#include "engine/Button.h"
#include "game/Ads/RewardedVideoUI.h"
#include "game/Scripts/Common/Language.h"
#include "game/Scripts/Game/Battle/GameValue.h"
#include "game/Scripts/Game/Mission/MissionSoldierAI.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/Game/UI/SoldiersUI.h"

namespace zg::test {
namespace {

class RewardPanelTest : public ShopTest {
protected:
    // Taps an offer once the panel, started, shows it.
    void TapWhenShown(const std::string& path) {
        // One frame lets the panel start before its offer is looked for. The wait is limited to
        // 600 frames, and the assertion then stops the helper, though not the test that called it.
        backend->Step();
        for (int i = 0; i < 600 && !Find(path)->activeInHierarchy(); ++i)
            backend->Step();
        ASSERT_TRUE(Shown(path));
        Tap(path);
    }
};

TEST(AdsUITimeTest, ACountdownReadsWholeMinutesAndSecondsOfTwoDigitsAtLeast) {
    // Minutes do not roll over into hours: 3600 s reads 60:00, and 6000 s widens the minutes to
    // three digits.
    const std::pair<int32_t, const char*> cases[] = {{180, "03:00"},  {179, "02:59"}, {59, "00:59"},
                                                     {61, "01:01"},   {1, "00:01"},   {3600, "60:00"},
                                                     {6000, "100:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(AdsUI::FormatTime(seconds), text) << seconds;
}

TEST_F(RewardPanelTest, AnEarnedBoostReadsThreeMinutesAtOnceThenCountsDownOnceASecondAndOffersItselfAgain) {
    StartShop();
    TapWhenShown("Canvas/Rewards/Reward0");
    // The game stands still while the advert plays, and nothing is granted until it has been
    // watched.
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_EQ(AdsUI::Countdown0, 0);
    Run(5.1);
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_FALSE(Shown("Canvas/Rewards/Reward0"));
    ASSERT_TRUE(Shown("Canvas/Rewards/RewardTime0"));
    // A tick writes the text first and then takes its second, so the label reads one more than the
    // counter: 180 is shown as 03:00 and 179 is left.
    EXPECT_EQ(TextAt("Canvas/Rewards/RewardTime0/txt"), "03:00");
    EXPECT_EQ(AdsUI::Countdown0, 179) << "the tick at once took its second";

    // Collects each new text with the game time at which it appeared, starting from the one
    // already on screen.
    std::vector<std::string> texts{"03:00"};
    std::vector<double> at{Time::timeAsDouble()};
    while (Shown("Canvas/Rewards/RewardTime0")) {
        backend->Step();
        const std::string now = TextAt("Canvas/Rewards/RewardTime0/txt");
        if (now != texts.back()) {
            texts.push_back(now);
            at.push_back(Time::timeAsDouble());
        }
    }
    // Entry i reads 180 - i seconds, so entry 120 is 01:00 and the last, entry 179, is 00:01. The
    // countdown is hidden instead of showing 00:00.
    ASSERT_EQ(texts.size(), 180u);
    EXPECT_EQ(texts[1], "02:59");
    EXPECT_EQ(texts[120], "01:00");
    EXPECT_EQ(texts.back(), "00:01");
    // The immediate tick is off the one-second beat, which goes on as before.
    EXPECT_LE(at[1] - at[0], 1.0 + 1e-6);
    // From the second change on, both ends of a gap lie on the regular beat. The tolerance of 0.02
    // s covers one frame of a sixtieth of a second.
    for (size_t i = 2; i < at.size(); ++i)
        ASSERT_NEAR(at[i] - at[i - 1], 1.0, 0.02) << texts[i];
    EXPECT_EQ(AdsUI::Countdown0, 0);
    EXPECT_TRUE(Shown("Canvas/Rewards/Reward0")) << "an advert is ready again";
    EXPECT_FALSE(Shown("Canvas/Rewards/RewardTime1"));
}

TEST_F(RewardPanelTest, EarningTheSecondBoostTakesAnExtraSecondOffTheFirst) {
    StartShop();
    TapWhenShown("Canvas/Rewards/Reward0");
    Run(10);
    // Just after a tick, so that the next one does not fall while the offer is tapped.
    for (const int32_t now = AdsUI::Countdown0; AdsUI::Countdown0 == now;)
        backend->Step();
    // With the next regular tick almost a second of game time away and the clock stopped during
    // the advert, the one change to expect is the immediate tick of the grant. It runs through
    // both countdowns: the new one goes from 180 to 179, and a first one at 170 would go to 169.
    const int32_t first = AdsUI::Countdown0;
    ASSERT_TRUE(Shown("Canvas/Rewards/Reward1"));
    Tap("Canvas/Rewards/Reward1");
    Run(5.1);
    EXPECT_EQ(AdsUI::Countdown1, 179);
    EXPECT_EQ(AdsUI::Countdown0, first - 1) << "paused while the advert played, then one tick at once";
}

TEST_F(RewardPanelTest, EveryEndOfARewardedAdvertResumesTheGameAndOnlyOneWatchedToTheEndGrants) {
    struct Case {
        const char* what;
        const char* script;
        double wait;
        bool granted;
    };
    // A script lists what the advert does and at which second, and wait runs past its last event.
    // A close settles the result, so a reward that comes after it earns nothing. In the last case
    // no close ever comes: the game has to resume by itself within 125 s, and the completion alone
    // does not grant the boost.
    const Case cases[] = {
        {"watched", "open@0 complete@5 close@5", 6, true},
        {"left early", "open@0 close@2", 3, false},
        {"failed to show", "fail@0", 1, false},
        {"closed twice, rewarded late", "open@0 close@3 complete@4 close@5", 6, false},
        {"never closed", "open@0 complete@5", 125, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartShop(c.script);
        TapWhenShown("Canvas/Rewards/Reward1");
        EXPECT_EQ(Time::timeScale, 0.f);
        Run(c.wait);
        EXPECT_EQ(Time::timeScale, 1.f);
        // The wait goes on past the grant and ticks may have passed, so the test asks for a
        // running countdown and not for an exact number.
        EXPECT_EQ(AdsUI::Countdown1 > 0, c.granted);
        EXPECT_EQ(Shown("Canvas/Rewards/Reward1"), !c.granted) << "the offer stays until it is earned";
        EXPECT_EQ(Shown("Canvas/Rewards/RewardTime1"), c.granted);
        // Countdowns outlive scenes and are reset with the engine, so each case needs its own
        // engine to start with nothing granted.
        TearDown();
    }
}

TEST_F(RewardPanelTest, ABoostEarnedAfterItsPanelHasGoneStillCountsAndRunsOnWhenTheHomeComesBack) {
    StartShop();
    TapWhenShown("Canvas/Rewards/Reward0");
    // The scene changes while the advert is still playing, so the reward arrives when the panel
    // that asked for it is gone.
    engine->RequestSceneLoad("Other");
    Run(6);
    EXPECT_EQ(engine->activeScene().name(), "Other");
    EXPECT_EQ(Time::timeScale, 1.f);
    // The value is the full 180 and not 179, since no panel was there to take the immediate tick.
    EXPECT_EQ(AdsUI::Countdown0, 180) << "granted, and nothing counts it down away from home";
    Run(5);
    EXPECT_EQ(AdsUI::Countdown0, 180);

    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Shop", error)) << error;
    backend->Step();
    EXPECT_TRUE(Shown("Canvas/Rewards/RewardTime0"));
    // The new panel finds a countdown above zero and ticks at once, showing 03:00 and leaving 179.
    // Two beats later it shows 02:58.
    EXPECT_EQ(TextAt("Canvas/Rewards/RewardTime0/txt"), "03:00");
    EXPECT_FALSE(Shown("Canvas/Rewards/Reward0"));
    Run(2);
    EXPECT_EQ(TextAt("Canvas/Rewards/RewardTime0/txt"), "02:58");
}

TEST_F(RewardPanelTest, EverythingARunKeptFromSceneToSceneStartsAfreshWithTheNextEngine) {
    StartShop();
    TapWhenShown("Canvas/Rewards/Reward1");
    Run(6);
    ASSERT_GT(AdsUI::Countdown1, 0);
    // These checks make sure that the run really changed the shared values, as a reset of
    // untouched ones would prove nothing. The three assignments below add values that a fresh
    // start would not produce.
    ASSERT_EQ(SoldiersUI::MaxCount, 6);
    ASSERT_TRUE(GameValue::UnlockCoinList.has_value()) << "the roster's prices built the table";
    ASSERT_FALSE(GameUI::UpdateCoin);
    ASSERT_FALSE(Language::CallbackList.empty());
    MissionSoldierAI::DoorTime = 3.f;
    AdsUI::Countdown0 = 7;
    (*GameValue::UnlockCoinList)[0] = 1;

    TearDown();
    // Looked at before the next start, because a new shop scene fills several of these again and
    // would hide a value that was left over.
    EXPECT_EQ(AdsUI::Countdown0, 0);
    EXPECT_EQ(AdsUI::Countdown1, 0);
    EXPECT_EQ(SoldiersUI::MaxCount, 0);
    EXPECT_EQ(MissionSoldierAI::DoorTime, 0.f);
    EXPECT_TRUE(GameUI::UpdateCoin);
    EXPECT_TRUE(Language::CallbackList.empty());
    EXPECT_FALSE(GameValue::UnlockCoinList.has_value());

    StartShop();
    Run(1);
    EXPECT_FALSE(Shown("Canvas/Rewards/RewardTime1")) << "the boost went with its run";
    // A price of 1230, and not the 1 written above, shows that the table was built again.
    EXPECT_EQ(GameValue::GetUnlockCoin(0), 1230);
}

TEST_F(RewardPanelTest, TheFlyAdShowsAtAThirtySecondCheckWithAnAdvertReadyAndPaysThreeWinRewards) {
    StartShop();
    // The offer is checked at the start and then every thirty seconds. At 29 s the second check is
    // still to come, and at 30.5 s it has found an advert.
    Run(29);
    EXPECT_FALSE(Shown("Canvas/Rewards/BtnFlyAd")) << "nothing was ready at the check at start";
    Run(1.5);
    ASSERT_TRUE(Shown("Canvas/Rewards/BtnFlyAd"));
    EXPECT_EQ(TextAt("Canvas/Rewards/BtnFlyAd/txtCoin"), "1.2K") << "410 x 3 at level 1";
    // Raising the level while the offer is on screen makes the current reward differ from the one
    // on its label, so the payment shows which of the two is used.
    PlayerPrefs::SetInt("Level", 2);
    const int32_t pays = static_cast<int32_t>(GameValue::GetGameRewardCoin(true) * 3.f);
    const int32_t before = GameUI::GetCoin();
    Tap("Canvas/Rewards/BtnFlyAd");
    EXPECT_EQ(Time::timeScale, 0.f);
    Run(5.1);
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_EQ(GameUI::GetCoin() - before, pays) << "the amount is read again when it pays";
    EXPECT_FALSE(Shown("Canvas/Rewards/BtnFlyAd"));
    EXPECT_TRUE(Shown("Canvas/GameUI/FXDiamond"));
}

TEST_F(RewardPanelTest, TheCoinVideoAsksForAdvertsUntilOneIsReadyThenPaysItsAmountForOneWatched) {
    StartShop("open@0 complete@5 close@5", "none");
    backend->Step();
    EXPECT_FALSE(Shown("Canvas/Video/btnVideo"));
    EXPECT_FALSE(Find("Canvas/Video/btnVideo")->GetComponent<Button>()->interactable);
    EXPECT_EQ(TextAt("Canvas/Video/btnVideo/txtCoin"), "+200");
    Run(10);
    EXPECT_FALSE(Shown("Canvas/Video/btnVideo")) << "nothing fills";
    // A failed rewarded load is retried once, then only when asked: the check asks.
    std::string error;
    // The simulated networks begin to fill in the middle of the run, and the button has to appear
    // without a restart.
    ASSERT_TRUE(config.Apply("fill=1", error)) << error;
    sdk::Simulation::Configure(config);
    Run(6.1);
    ASSERT_TRUE(Shown("Canvas/Video/btnVideo"));
    EXPECT_TRUE(Find("Canvas/Video/btnVideo")->GetComponent<Button>()->interactable);

    const int32_t before = GameUI::GetCoin();
    Tap("Canvas/Video/btnVideo");
    EXPECT_EQ(Time::timeScale, 1.f) << "this one does not pause";
    Run(5.1);
    EXPECT_EQ(GameUI::GetCoin() - before, 200);
    EXPECT_TRUE(Shown("Canvas/GameUI/FXDiamond"));
    // The next advert closes before it completes. The balance is still compared with the one from
    // before the first advert, so 200 means exactly one payment.
    Play("open@0 close@2");
    Run(3);
    Tap("Canvas/Video/btnVideo");
    Run(3);
    EXPECT_EQ(GameUI::GetCoin() - before, 200) << "left early: nothing more";
    EXPECT_TRUE(Shown("Canvas/Video/btnVideo"));
}

TEST_F(RewardPanelTest, TheCoinVideoLabelsTheButtonsThatHaveTheLabelAndNamesTheRestInTheLog) {
    struct Case {
        const char* changeCoinText;
        const char* label;
        size_t warnings;
        size_t errors; // one per pass over the buttons: listeners, labels, shown or hidden
    };
    // The button list holds a labelled button, a null entry and a bare button. Each pass over it
    // logs one error for the null. With the label pass there are three passes, and the bare button
    // adds one warning; without it there are two, and the label keeps its x.
    for (const Case& c : {Case{"txtCoin", "+350", 1, 3}, Case{"", "x", 0, 2}}) {
        SCOPED_TRACE(c.changeCoinText);
        const std::string offer = R"({"type": "Image"}, {"type": "Button"})";
        const UiNode canvas{
            "Canvas",
            "",
            R"({"type": "Canvas"})",
            {{"Video",
              Full,
              std::string(R"({"type": "RewardedVideoUI", "AddCoin": 350, "ChangeCoinText": ")") +
                  c.changeCoinText +
                  R"(", "BtnRewardAds": ["Canvas/Video/Labelled", null, "Canvas/Video/Bare"]})",
              {{"Labelled", Box(-200, 0, 150, 150), offer, {{"txtCoin", Full, Label("x")}}},
               {"Bare", Box(200, 0, 150, 150), offer}}}}};
        assets.Write("scenes/Labels.json", R"({"objects": [)" + UiJson(canvas, "Canvas", {}) +
                                               R"(, {"name": "Ad", "components": [{"type": "Ad"}]}]})");
        sdk::Simulation::Configure(config);
        // The capture has to be in place before the engine starts, because the panel goes through
        // its buttons during the start and the first frame.
        LogCapture log;
        StartEngine("Labels");
        backend->Step();
        EXPECT_EQ(TextAt("Canvas/Video/Labelled/txtCoin"), c.label);
        size_t warnings = 0, errors = 0;
        for (const LogCapture::Line& line : log.Lines()) {
            if (line.level == LogLevel::Warning) {
                ++warnings;
                // The message says in Chinese that the reward button has no txtCoin.
                EXPECT_EQ(line.text, "激励按钮没有txtCoin");
            } else if (line.level == LogLevel::Error) {
                ++errors;
                EXPECT_EQ(line.text, "");
            }
        }
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_EQ(errors, c.errors);
        EXPECT_FALSE(Shown("Canvas/Video/Labelled")) << "no advert is ready at start";
        TearDown();
    }
}

} // namespace
} // namespace zg::test
