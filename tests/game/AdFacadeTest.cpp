// The advert facade: which provider serves, the gates of ShowAd with their log
// texts, one facade for the whole process, and callers whose scene is gone.

#include "AdsFixture.h"

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Scene.h"
#include "game/Ads/AdsForAdmob.h"
#include "game/Ads/AdsForVantor.h"
#include "game/Analytics/UMeng.h"
#include "sdk/WallClock.h"

#include <regex>

namespace zg::test {
namespace {

// Each test sets the simulated networks with Configure, builds an engine through Start and steps
// its frames with Run, then judges the facade by return values, close callbacks and log text.
// Configure changes the fixture's config and Start hands that config to the simulation, so
// settings must come before Start. Lines empties the log as it reads, so each call sees just what
// was logged since the previous one.
TEST_F(AdsTest, TheFirstProviderWithAnAdvertReadyServesIt) {
    struct Case {
        const char* settings;
        bool shown;
        const char* served; // the line only the serving provider writes
    } cases[] = {
        {"fill=1", true, "HandleRewardedAdOpening event received"},
        {"fill.unit=0", true, "Rewarded The ad was successfully shown."},
        {"none", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Settings are applied over whatever config already holds, so without this reset the
        // second case's fill.unit=0 would still be in force in the third.
        config = sdk::AdsConfig::Headless();
        Configure(c.settings);
        closes.clear();
        Start();
        Ad::Inst->Request();
        // Gives the requested adverts time to arrive; the log is then cleared so that only lines
        // written by the show itself are compared.
        Run(1);
        log.Clear();
        EXPECT_EQ(Ad::Inst->IsReward(), c.shown);
        EXPECT_EQ(ShowRewardPausing(), c.shown);
        Run(6);
        EXPECT_EQ(closes, c.shown ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_EQ(Time::timeScale, 1.f);
        std::vector<std::string> lines = Lines({"HandleRewardedAdOpening", "Rewarded "});
        EXPECT_EQ(lines, c.served ? std::vector<std::string>{c.served} : std::vector<std::string>{});
        // The next case needs a fresh engine and facade. The framework calls TearDown again after
        // the last case, which only resets pointers that are already null.
        TearDown();
    }
}

TEST_F(AdsTest, WithoutThePlacementNetworkTheOtherServesAlone) {
    // One network is switched off and the other never fills, so neither kind of advert can be
    // ready.
    Configure("placement=off,fill.unit=0");
    Start();
    Ad::Inst->Request();
    Run(2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Advertisement.isNotSupported"));
    EXPECT_FALSE(Ad::Inst->IsReward());
    EXPECT_FALSE(Ad::Inst->IsInterstitial());
}

TEST_F(AdsTest, ShowAdLetsOneInterstitialThroughThenRefusesPauseCount) {
    assets.Write("scenes/Home.json",
                 R"({"objects": [{"name": "Ad", "components": [{"type": "Ad", "PauseCount": 2}]}]})");
    // With no advert to show, every call returns false, so the log alone tells a call that passed
    // the gate from one it refused.
    Configure("none");
    Start();
    Run(1);
    log.Clear();
    std::vector<std::string> lines;
    // With PauseCount 2 the cycle is three calls long: 1, 4 and 7 pass, and the two after each
    // pass are refused with a rising count.
    for (int call = 1; call <= 7; ++call) {
        EXPECT_FALSE(Ad::Inst->ShowAd(false, nullptr)) << "nothing is ready";
        std::vector<std::string> now = Lines({"Skip "});
        lines.push_back(now.empty() ? "through" : now[0]);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"through", "Skip Count 1 2", "Skip Count 2 2", "through",
                                               "Skip Count 1 2", "Skip Count 2 2", "through"}));
}

TEST_F(AdsTest, ShowAdRefusesWhileTheWallClockIsWithinAdsTimeOfTheLastLetThrough) {
    assets.Write(
        "scenes/Home.json",
        R"({"objects": [{"name": "Ad", "components": [{"type": "Ad", "PauseCount": 2, "AdsTime": 30}]}]})");
    Configure("placement=off");
    Start();
    Run(1);
    // Read before the show, at 00:00:01, so the time gate stays shut until 00:00:31.
    const sdk::WallClock::TimePoint first = sdk::WallClock::Now();
    EXPECT_TRUE(Ad::Inst->ShowAd(false, nullptr));
    Run(9);
    // skip passes both gates and spends neither.
    EXPECT_TRUE(Ad::Inst->ShowAd(true, nullptr));
    // The clock now stands at 00:00:11. Had the skipping call at 00:00:10 restarted the time gate,
    // the logged limit would be 00:00:40 instead of 00:00:31.
    Run(1);
    log.Clear();
    EXPECT_FALSE(Ad::Inst->ShowAd(false, nullptr));
    EXPECT_EQ(Lines({"Skip "}), (std::vector<std::string>{"Skip Count 1 2"}));
    EXPECT_FALSE(Ad::Inst->ShowAd(false, nullptr));
    EXPECT_FALSE(Ad::Inst->ShowAd(false, nullptr))
        << "the count gate lets this one through, the time gate does not";
    const std::string expected = "Skip Time " + sdk::WallClock::Text(first + std::chrono::seconds(30)) + " " +
                                 sdk::WallClock::Text(sdk::WallClock::Now());
    EXPECT_EQ(Lines({"Skip Time"}), (std::vector<std::string>{expected}));
    EXPECT_EQ(expected, "Skip Time 2024-01-01 00:00:31 2024-01-01 00:00:11");
    // Moves the clock from 00:00:11 to 00:00:32, just past the limit.
    Run(21);
    // The refused call reset the count: two more refusals, then the clock is past.
    EXPECT_FALSE(Ad::Inst->ShowAd(false, nullptr));
    EXPECT_FALSE(Ad::Inst->ShowAd(false, nullptr));
    EXPECT_TRUE(Ad::Inst->ShowAd(false, nullptr));
}

TEST_F(AdsTest, TheFirstFacadeServesTheProcessAndASecondOneStaysInert) {
    Start();
    Ref<Ad> first = Ad::Inst;
    Run(1);
    std::string error;
    // The first facade outlives this reload, while the scene file brings another Ad component
    // among the new roots.
    ASSERT_TRUE(engine->LoadSceneNow("Home", error)) << error;
    Run(1);
    EXPECT_EQ(Ad::Inst.Get(), first.Get());
    Ad* second = nullptr;
    for (GameObject* root : engine->activeScene().GetRootGameObjects())
        if (Ad* a = root->GetComponent<Ad>()) second = a;
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first.Get());
    EXPECT_TRUE(first->IsReward());
    EXPECT_FALSE(second->IsReward()) << "no providers";
    EXPECT_FALSE(second->ShowReward([](bool) { ADD_FAILURE() << "an inert facade never closes"; }));
}

// A screen that pays for a rewarded advert, as the game's panels do.
class PayingPanel : public MonoBehaviour {
public:
    // Static, so the close callback can count after the panel is destroyed. Nothing resets the
    // counters, so a further show in the same process would shift the exact numbers expected
    // below.
    static inline int Paid = 0;
    static inline int Closes = 0;
    void Show() {
        // The callback holds a Ref and tests it before paying, whereas the resume and the close
        // count do not depend on the panel.
        Ref<PayingPanel> self(this);
        if (Ad::Inst->ShowReward([self](bool isReward) {
                Time::timeScale = 1;
                ++Closes;
                if (self && isReward) ++Paid;
            }))
            Time::timeScale = 0;
    }
};

TEST_F(AdsTest, ACloseAfterTheCallersSceneIsGoneStillResumesTheGame) {
    ComponentRegistry::Instance().Add<PayingPanel>("PayingPanel");
    assets.Write("scenes/Home.json", R"({"objects": [{"name": "Ad", "components": [{"type": "Ad"}]},
                                         {"name": "Panel", "components": [{"type": "PayingPanel"}]}]})");
    Start();
    Run(1);
    PayingPanel* panel = nullptr;
    for (GameObject* root : engine->activeScene().GetRootGameObjects())
        if (PayingPanel* p = root->GetComponent<PayingPanel>()) panel = p;
    ASSERT_NE(panel, nullptr);
    panel->Show();
    EXPECT_EQ(Time::timeScale, 0.f);
    // The load is only requested here and happens during the frames of Run, so the advert is
    // already showing when the panel goes.
    engine->RequestSceneLoad("Other");
    Run(6);
    EXPECT_EQ(engine->activeScene().name(), "Other");
    EXPECT_EQ(PayingPanel::Closes, 1);
    EXPECT_EQ(PayingPanel::Paid, 0) << "the panel is gone";
    EXPECT_EQ(Time::timeScale, 1.f);
}

TEST(AdBuildSettingsTest, IdentifiersHaveTheFormsTheServicesExpect) {
    const std::regex app("zg-app-pub-[0-9]{16}~[0-9]{10}");
    const std::regex unit("zg-app-pub-[0-9]{16}/[0-9]{10}");
    EXPECT_TRUE(std::regex_match(AdsForAdmob::AppId, app)) << AdsForAdmob::AppId;
    EXPECT_TRUE(std::regex_match(AdsForAdmob::InterstitialAdUnitId, unit));
    EXPECT_TRUE(std::regex_match(AdsForAdmob::RewardAdUnitId, unit));
    // 11 characters of prefix, 16 digits, the tilde and 10 digits make 38.
    EXPECT_EQ(AdsForAdmob::AppId.size(), 38u);
    EXPECT_TRUE(std::regex_match(AdsForVantor::VantorGameId, std::regex("[0-9]{7}")));
    EXPECT_TRUE(std::regex_match(UMeng::AppKey, std::regex("[0-9a-f]{24}")));
}

} // namespace
} // namespace zg::test
