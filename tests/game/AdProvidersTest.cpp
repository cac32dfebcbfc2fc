// The two advert providers under every order of events a network may send:
// a show that returned true ends with exactly one close, the paused game
// resumes, and the provider logs what the game's log has always said.

#include "AdsFixture.h"

#include <algorithm>

namespace zg::test {
namespace {

using sdk::AdKind;

// Rewarded shows on both networks expect this same text. It begins with "The ", which is the
// prefix the log filter below uses to pick up timeouts.
const char* const kRewardTimeout =
    "The rewarded advert did not close within 120 s; the game goes on without the reward";
const char* const kInterstitialTimeout =
    "The interstitial did not close within 120 s; the game goes on without it";

// Each row scripts what the viewer sends and states the closes, their time and the log lines that
// must follow. The rows include doubled closes, a close before the open, a reward after the close,
// and events that come after the 120 s timeout.
TEST_F(AdsTest, EveryEventOrderEndsAShowWithOneCloseAndTheGameResumed) {
    const std::string opening = "HandleRewardedAdOpening event received";
    const std::string reward = "HandleRewardBasedVideoRewarded event received for 1 coins";
    const std::string closed = "HandleRewardBasedVideoClosed event received";
    const std::string failed = "HandleRewardedAdFailedToShow event received";
    const std::string reloaded = "HandleRewardedAdLoaded event received";
    const std::string shown = "Rewarded The ad was successfully shown.";
    const std::string skipped = "Rewarded The ad was skipped before reaching the end.";
    struct Case {
        // "unit" or "placement"; the other network is kept from serving, so the row tests one
        // provider alone.
        const char* network;
        AdKind kind;
        // Steps for ScriptedViewer, sent in the order written, each stamped with its seconds after
        // the show. In "open@0 close@2 complete@2" the reward comes after the close and is not
        // paid.
        const char* script;
        // What the caller's callback received. An interstitial has no reward, so the fixture
        // records false for it.
        std::vector<bool> closes;
        // Seconds from the show to the close; 120 where the script never closes in time and the
        // timeout has to.
        double closeAfter;
        // The matching log lines in order. They can outnumber the closes: a second close on the
        // placement network logs its result again, yet the caller hears nothing more.
        std::vector<std::string> lines;
    } cases[] = {
        {"unit",
         AdKind::Rewarded,
         "open@0 complete@5 close@5",
         {true},
         5,
         {opening, reward, closed, reloaded}},
        {"unit", AdKind::Rewarded, "open@0 close@2", {false}, 2, {opening, closed, reloaded}},
        {"unit", AdKind::Rewarded, "fail@0", {false}, 0, {failed, reloaded}},
        {"unit",
         AdKind::Rewarded,
         "open@0 complete@5 close@5 close@5",
         {true},
         5,
         {opening, reward, closed, reloaded}},
        {"unit", AdKind::Rewarded, "open@0 close@2 complete@2", {false}, 2, {opening, closed, reloaded}},
        {"unit", AdKind::Rewarded, "close@0 open@0 complete@0", {false}, 0, {closed, reloaded}},
        {"unit", AdKind::Rewarded, "fail@0 close@0", {false}, 0, {failed, reloaded}},
        {"unit", AdKind::Rewarded, "open@0", {false}, 120, {opening, kRewardTimeout, reloaded}},
        {"unit",
         AdKind::Rewarded,
         "open@0 complete@125 close@125",
         {false},
         120,
         {opening, kRewardTimeout, reloaded}},
        {"unit",
         AdKind::Interstitial,
         "open@0 close@5",
         {false},
         5,
         {"HandleAdOpened event received", "HandleAdClosed event received", "HandleAdLoaded event received"}},
        {"unit",
         AdKind::Interstitial,
         "fail@0",
         {false},
         0,
         {"HandleAdFailedToShow event received", "HandleAdLoaded event received"}},
        {"unit",
         AdKind::Interstitial,
         "open@0",
         {false},
         120,
         {"HandleAdOpened event received", kInterstitialTimeout, "HandleAdLoaded event received"}},
        {"placement", AdKind::Rewarded, "open@0 complete@5 close@5", {true}, 5, {shown}},
        {"placement", AdKind::Rewarded, "open@0 close@2", {false}, 2, {skipped}},
        {"placement", AdKind::Rewarded, "fail@0", {false}, 0, {"Rewarded The ad failed to be shown."}},
        {"placement", AdKind::Rewarded, "open@0 complete@5 close@5 close@6", {true}, 5, {shown, shown}},
        {"placement", AdKind::Rewarded, "close@0 open@1 complete@2", {false}, 0, {skipped}},
        {"placement", AdKind::Rewarded, "open@0", {false}, 120, {kRewardTimeout}},
        {"placement",
         AdKind::Rewarded,
         "open@0 complete@125 close@125",
         {false},
         120,
         {kRewardTimeout, shown}},
        {"placement",
         AdKind::Interstitial,
         "open@0 complete@5 close@5",
         {false},
         5,
         {"Interstitial The in ad was successfully shown."}},
        {"placement",
         AdKind::Interstitial,
         "open@0 close@1",
         {false},
         1,
         {"Interstitial The in ad was skipped before reaching the end."}},
        {"placement",
         AdKind::Interstitial,
         "fail@0",
         {false},
         0,
         {"Interstitial The in ad failed to be shown."}},
    };
    for (const Case& c : cases) {
        const bool unit = std::string(c.network) == "unit";
        SCOPED_TRACE(std::string(c.network) +
                     (c.kind == AdKind::Rewarded ? " rewarded: " : " interstitial: ") + c.script);
        config = sdk::AdsConfig::Headless();
        Configure(unit ? "placement=off" : "fill.unit=0");
        // Set anew for each row, because TearDown removes the viewer.
        sdk::Simulation::SetViewer(std::make_shared<ScriptedViewer>(c.script));
        closes.clear();
        closedAt.clear();
        Start();
        // The unit network loads by itself at the start, while the placement network waits for a
        // request.
        if (!unit) Ad::Inst->Request();
        Run(1);
        log.Clear();

        // Taken before the show, so that a script's times and the measured close share one origin.
        const double shownAt = Time::realtimeSinceStartup();
        ASSERT_TRUE(c.kind == AdKind::Rewarded ? ShowRewardPausing() : ShowInterstitialPausing());
        Run(0.5);
        // Rows that close at 0 s have already resumed by now, so the pause can be checked only
        // where the advert lasts longer than this half second.
        if (c.closeAfter >= 1) {
            EXPECT_EQ(Time::timeScale, 0.f) << "paused while the advert plays";
            EXPECT_FALSE(c.kind == AdKind::Rewarded ? Ad::Inst->IsReward() : Ad::Inst->IsInterstitial())
                << "one advert of a kind at a time";
        }
        // Long enough to pass the 120 s timeout and the events scripted for 125 s, so a late event
        // that caused a second close would be seen.
        Run(130);
        EXPECT_EQ(closes, c.closes);
        ASSERT_EQ(closedAt.size(), 1u);
        EXPECT_GE(closedAt[0] - shownAt, c.closeAfter);
        // A close reaches the game on a frame, so it may come up to one frame after its time but
        // not before it; the last term absorbs rounding.
        EXPECT_LT(closedAt[0] - shownAt, c.closeAfter + HeadlessBackend::FrameSeconds + 1e-6);
        EXPECT_EQ(Time::timeScale, 1.f);
        // Lines returns text without levels and empties the log, so the check that a failed show
        // is logged as an error has to come before it.
        for (const std::string& line : c.lines) {
            if (line.find("failed to be shown") != std::string::npos) {
                EXPECT_TRUE(log.Contains(LogLevel::Error, line)) << line;
            }
        }
        EXPECT_EQ(Lines(unit ? std::vector<std::string>{"Handle", "The "}
                             : std::vector<std::string>{"Rewarded ", "Interstitial ", "The "}),
                  c.lines);
        // Ends this row's engine before the next one starts. The fixture calls TearDown once more
        // after the last row, which finds its pointers already empty.
        TearDown();
    }
}

// A null callback is allowed: the provider still logs the open and the close, then loads the next
// interstitial without a request.
TEST_F(AdsTest, AnInterstitialShownWithoutACallbackClosesAndAFreshOneLoads) {
    Configure("placement=off");
    Start();
    Run(1);
    log.Clear();
    ASSERT_TRUE(Ad::Inst->ShowInterstitial(nullptr));
    Run(6);
    EXPECT_EQ(Lines({"Handle"}),
              (std::vector<std::string>{"HandleAdOpened event received", "HandleAdClosed event received",
                                        "HandleAdLoaded event received"}));
    EXPECT_TRUE(Ad::Inst->IsInterstitial());
}

// A rewarded load that fails is tried once more. If the retry fills, the advert is ready; if it
// fails too, the provider goes quiet until Request is called.
TEST_F(AdsTest, ARewardedAdvertThatFailsToLoadIsAskedForOnceMoreThenNotUntilTheNextRequest) {
    const std::string error = "Load error string: Code: 3, Message: No ad to show.";
    struct Case {
        const char* retry; // the network from the retry on
        std::vector<std::string> lines;
        bool ready;
    } cases[] = {
        {"fill.unit.rewarded=1", {error, "Response info: ", "HandleRewardedAdLoaded event received"}, true},
        {"fill.unit.rewarded=0", {error, "Response info: ", error, "Response info: "}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.retry);
        config = sdk::AdsConfig::Headless();
        Configure("placement=off,fill.unit.rewarded=0");
        // Cleared before Start, since the first load begins there and its failure belongs to the
        // expected lines.
        log.Clear();
        Start();
        // The first request is made; a change applies from the next one.
        Configure(c.retry);
        // At half a second for each load, ten seconds would hold about twenty failures, so seeing
        // just two shows that the retries stop.
        Run(10);
        std::vector<std::string> lines = Lines({"Load error", "Response info: ", "HandleRewarded"});
        // Only the 15 characters of the prefix are compared; the details that follow are cut off.
        for (std::string& l : lines)
            if (l.rfind("Response info: ", 0) == 0) l.resize(15);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(Ad::Inst->IsReward(), c.ready);

        // The network would fill again from here, but after two failures it takes this request to
        // make the provider ask.
        Configure("fill.unit.rewarded=1");
        Ad::Inst->Request();
        Run(1);
        EXPECT_TRUE(Ad::Inst->IsReward()) << "a request starts again";
        TearDown();
    }
}

// Unlike the rewarded kind, an interstitial is asked for again after each failure with no limit on
// the tries: 10 s at 0.5 s a load gives 20 failures.
TEST_F(AdsTest, AnInterstitialThatNeverFillsIsAskedForAgainAfterEveryFailure) {
    Configure("placement=off,fill.unit.interstitial=0");
    Start();
    Run(10);
    int failures = 0;
    for (const LogCapture::Line& l : log.Lines())
        failures += l.text.rfind("Load error string", 0) == 0;
    // One load every latency (0.5 s, 30 frames) for 10 s.
    EXPECT_EQ(failures, 20);
    // The setting named the interstitial alone, so rewarded adverts still fill.
    EXPECT_TRUE(Ad::Inst->IsReward());
}

} // namespace
} // namespace zg::test
