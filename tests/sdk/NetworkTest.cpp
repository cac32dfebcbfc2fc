// The simulated ad networks, driven frame by frame: what the game's thread
// hears, and at which frame. Each case runs twice, with the networks' events
// raised on their own threads and on the main thread: the same in both.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/MainThreadDispatcher.h"
#include "engine/Time.h"
#include "sdk/AdViewer.h"
#include "sdk/PlacementNetwork.h"
#include "sdk/Simulation.h"
#include "sdk/UnitNetwork.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zg::sdk {
namespace {

using zg::test::AssetsDir;

// One network event as the main thread recorded it. The text and the thread are taken when the
// network raises the event, the time only when the posted closure runs.
struct HeardEvent {
    std::string what;
    double real; // of the frame whose start ran it
    bool onMain; // raised on the main thread
};

// Whether the networks run on threads of their own.
class NetworkTest : public ::testing::TestWithParam<bool>, public PlacementListener {
protected:
    // The thread mode and the config are in place before the engine, the backend and later the
    // networks are made. The networks themselves wait for StartNetworks, so that a test can change
    // the config first.
    void SetUp() override {
        Simulation::SetNetworkThreads(GetParam());
        config = AdsConfig::Headless();
        Simulation::Configure(config);
        engine = std::make_unique<Engine>(EngineConfig{AssetsDir(), 1});
        backend = std::make_unique<HeadlessBackend>(*engine);
    }
    void TearDown() override {
        // The networks go first, while the backend and engine they ran under still exist; the
        // backend goes before the engine it was built on.
        unit.reset();
        placement.reset();
        backend.reset();
        engine.reset();
        // The switch is static and outlives the fixture, so it is put back to true whichever
        // parameter this test ran with.
        Simulation::SetNetworkThreads(true);
    }
    // Edits the fixture's own copy and hands over the whole of it, so earlier changes stay in
    // force. The parameter is a plain function pointer: only a lambda without captures fits.
    void Configure(void (*change)(AdsConfig&)) {
        change(config);
        Simulation::Configure(config);
    }
    void StartNetworks() {
        unit = std::make_unique<UnitNetwork>();
        unit->Initialize(nullptr);
        placement = std::make_unique<PlacementNetwork>();
        // The listener is added before Initialize so that an error raised by the initialization
        // itself is heard.
        placement->AddListener(this);
        placement->Initialize("1234567");
    }
    // On a network's thread, as a game's handler would: hand it to the main thread.
    void Hear(std::string what) {
        // onMain is worked out in the capture list, so on the thread that raised the event; inside
        // the body it would be true every time. The body runs on the main thread, which is also
        // where Take reads heard, so the vector needs no lock.
        MainThreadDispatcher::Post([this, what, onMain = std::this_thread::get_id() == main] {
            heard.push_back({what, Time::realtimeSinceStartup(), onMain});
        });
    }
    std::shared_ptr<UnitAd> Rewarded(const std::string& id = "zg-app-pub-0000000000000000/0000000002") {
        // The handlers are set before the advert is handed out, so no load can finish unheard.
        // They capture the fixture, not the advert, so they do not keep the advert alive.
        std::shared_ptr<UnitAd> ad = unit->CreateAd(AdKind::Rewarded, id);
        ad->OnLoaded = [this] { Hear("loaded"); };
        ad->OnFailedToLoad = [this](const LoadAdError& e) { Hear("failed to load: " + e.ToString()); };
        ad->OnOpening = [this] { Hear("opening"); };
        ad->OnFailedToShow = [this](const AdError& e) { Hear("failed to show: " + e.message); };
        ad->OnEarnedReward = [this](const Reward& r) { Hear("reward " + r.type); };
        ad->OnClosed = [this] { Hear("closed"); };
        return ad;
    }
    void OnReady(const std::string& p) override { Hear("ready " + p); }
    void OnError(const std::string& m) override { Hear("error " + m); }
    void OnStart(const std::string& p) override { Hear("start " + p); }
    void OnFinish(const std::string& p, ShowResult r) override {
        Hear("finish " + p +
             (r == ShowResult::Finished  ? " finished"
              : r == ShowResult::Skipped ? " skipped"
                                         : " failed"));
    }
    // What was heard since the last call, each checked to have come from the
    // thread the test asked for, at the first frame at or past from + its offset.
    std::vector<std::string> Take(double from, const std::vector<double>& offsets) {
        std::vector<std::string> out;
        // Offsets pair with events by index; an event past the end of offsets is checked for its
        // thread but not for its time. With from 10 and offset 0.5 the event is due at 10.5 and
        // must run before 10.5 plus one frame, the 1e-9 allowing for rounding in the sum.
        for (size_t i = 0; i < heard.size(); ++i) {
            out.push_back(heard[i].what);
            EXPECT_EQ(heard[i].onMain, !Simulation::NetworkThreads()) << heard[i].what;
            if (i >= offsets.size()) continue;
            const double due = from + offsets[i];
            EXPECT_GE(heard[i].real, due) << heard[i].what;
            EXPECT_LT(heard[i].real, due + HeadlessBackend::FrameSeconds + 1e-9) << heard[i].what;
        }
        // Emptying the list makes each call cover just the time since the previous one.
        heard.clear();
        return out;
    }

    AdsConfig config;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<HeadlessBackend> backend;
    std::unique_ptr<UnitNetwork> unit;
    std::unique_ptr<PlacementNetwork> placement;
    std::vector<HeardEvent> heard;
    // Set when the fixture is constructed, on the thread that runs the test and steps the backend.
    const std::thread::id main = std::this_thread::get_id();
};

INSTANTIATE_TEST_SUITE_P(Forms, NetworkTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "OnTheirThreads" : "OnTheMainThread";
                         });

TEST_P(NetworkTest, EachViewerActionBecomesTheNetworksEventsAtTheirTimes) {
    // One viewer action with the events each network must raise for it. Watch gives the unit
    // network three events, at 0, 5 and 5 seconds, but the placement network two, at 0 and 5.
    struct Case {
        ViewerAction action;
        std::vector<std::string> unit;
        std::vector<std::string> placement;
        std::vector<double> at; // after the show, the same for both networks
    } cases[] = {
        {ViewerAction::Watch,
         {"opening", "reward coins", "closed"},
         {"start Rewarded_Android", "finish Rewarded_Android finished"},
         {0, 5, 5}},
        {ViewerAction::Leave,
         {"opening", "closed"},
         {"start Rewarded_Android", "finish Rewarded_Android skipped"},
         {0, 2}},
        {ViewerAction::Fail,
         {"failed to show: The ad could not be shown."},
         {"finish Rewarded_Android failed"},
         {0}},
        {ViewerAction::Never, {"opening"}, {"start Rewarded_Android"}, {0}},
    };
    for (const Case& c : cases) {
        config.viewer = c.action;
        Simulation::Configure(config);
        StartNetworks();
        std::shared_ptr<UnitAd> ad = Rewarded();
        // Read once before both requests, so the two loads are measured from the same moment and
        // both are due 0.5 later.
        const double asked = Time::realtimeSinceStartup();
        ad->LoadAd(AdRequest{});
        placement->Load("Rewarded_Android");
        backend->RunSeconds(1);
        EXPECT_EQ(Take(asked, {0.5, 0.5}), (std::vector<std::string>{"loaded", "ready Rewarded_Android"}));
        ASSERT_TRUE(ad->IsLoaded());
        ASSERT_TRUE(placement->IsReady("Rewarded_Android"));

        double shown = Time::realtimeSinceStartup();
        ad->Show();
        EXPECT_FALSE(ad->IsLoaded()) << "a shown advert is spent";
        // The latest event is due 5 seconds after the show; the remaining 3 seconds would bring
        // out a stray one, which the exact comparison with c.unit would catch.
        backend->RunSeconds(8);
        EXPECT_EQ(Take(shown, c.at), c.unit);
        shown = Time::realtimeSinceStartup();
        placement->Show("Rewarded_Android");
        EXPECT_FALSE(placement->IsReady("Rewarded_Android"));
        backend->RunSeconds(8);
        std::vector<double> at = c.at;
        // For Watch {0, 5, 5} becomes {0, 5}, one offset each for start and finish.
        if (c.action == ViewerAction::Watch) at.erase(at.begin() + 1); // no reward event of its own
        EXPECT_EQ(Take(shown, at), c.placement);
        // Both networks are dropped so that the next action starts on new ones, with no advert
        // loaded or on screen from this round.
        unit.reset();
        placement.reset();
    }
}

TEST_P(NetworkTest, AShowThatCannotHappenFailsAtOnce) {
    // A viewer who never acts keeps an advert on screen, which is what makes the later show of
    // second collide with first.
    Configure([](AdsConfig& c) { c.viewer = ViewerAction::Never; });
    StartNetworks();
    std::shared_ptr<UnitAd> first = Rewarded();
    std::shared_ptr<UnitAd> second = Rewarded();
    std::shared_ptr<UnitAd> unloaded = Rewarded();
    first->LoadAd(AdRequest{});
    second->LoadAd(AdRequest{});
    placement->Load("Rewarded_Android");
    placement->Load("Interstitial_Android");
    backend->RunSeconds(1);
    // The four load results are not under test here; dropping them leaves only what the shows
    // raise.
    heard.clear();

    double now = Time::realtimeSinceStartup();
    // The order matters: unloaded fails for want of a load, first takes the screen, and second,
    // though loaded, finds it taken. Each network has a screen of its own, so Rewarded_Android
    // still starts while first is open, and Interstitial_Android then fails behind it.
    unloaded->Show();
    first->Show();
    second->Show();
    placement->Show("Nowhere");
    placement->Show("Rewarded_Android");
    placement->Show("Interstitial_Android");
    // A single frame is enough for all six outcomes, the refusals as well as the two openings.
    backend->Step();
    EXPECT_EQ(Take(now, {0, 0, 0, 0, 0}),
              (std::vector<std::string>{"failed to show: The ad is not ready to be shown.", "opening",
                                        "failed to show: Another ad is being shown.", "finish Nowhere failed",
                                        "start Rewarded_Android", "finish Interstitial_Android failed"}));

    // Destroying the advert on screen frees the screen; it raises nothing more.
    first->Destroy();
    std::shared_ptr<UnitAd> third = Rewarded();
    now = Time::realtimeSinceStartup();
    third->LoadAd(AdRequest{});
    backend->RunSeconds(1);
    // The list is exact, so a closed event from the destroyed advert would fail the test here.
    EXPECT_EQ(Take(now, {0.5}), (std::vector<std::string>{"loaded"}));
    now = Time::realtimeSinceStartup();
    third->Show();
    backend->RunSeconds(1);
    EXPECT_EQ(Take(now, {0}), (std::vector<std::string>{"opening"}));
}

TEST_P(NetworkTest, LoadsFailByChanceByAMalformedIdOrBeforeTheNetworkStarts) {
    EXPECT_TRUE(UnitNetwork::IsUnitId("zg-app-pub-1234567890123456/1234567890"));
    // Each differs from the good id in one way: a tilde for the slash, 15 and 11 digits instead of
    // 16 and 10 (the same total length), another prefix, a letter among the digits, or nothing at
    // all.
    for (const char* bad :
         {"zg-app-pub-1234567890123456~1234567890", "zg-app-pub-123456789012345/12345678901",
          "xx-app-pub-1234567890123456/1234567890", "zg-app-pub-1234567890123456/123456789x", ""})
        EXPECT_FALSE(UnitNetwork::IsUnitId(bad)) << bad;

    // With these two fills at zero the rewarded loads of both networks find no advert, while
    // Interstitial_Android still loads. The default placement is set to one that this test never
    // loads.
    Configure([](AdsConfig& c) {
        c.fill[0][1] = 0;
        c.fill[1][1] = 0;
        c.defaultPlacement = "video";
    });
    // Made by hand rather than by StartNetworks, because the load has to come before any
    // Initialize.
    placement = std::make_unique<PlacementNetwork>();
    placement->AddListener(this);
    placement->Load("Interstitial_Android");
    backend->Step();
    EXPECT_EQ(Take(0, {}),
              (std::vector<std::string>{
                  "error Load of Interstitial_Android failed: the network is not initialized."}));

    StartNetworks();
    std::shared_ptr<UnitAd> malformed = Rewarded("zg-app-pub-1/2");
    std::shared_ptr<UnitAd> empty = Rewarded();
    const double asked = Time::realtimeSinceStartup();
    malformed->LoadAd(AdRequest{});
    empty->LoadAd(AdRequest{});
    placement->Load("Rewarded_Android");
    placement->Load("Interstitial_Android");
    backend->RunSeconds(1);
    // The malformed id is refused at once, at offset 0, whereas a load without fill takes the same
    // 0.5 seconds as one that succeeds.
    EXPECT_EQ(Take(asked, {0, 0.5, 0.5, 0.5}),
              (std::vector<std::string>{"failed to load: Code: 1, Message: Invalid unit id.",
                                        "failed to load: Code: 3, Message: No ad to show.",
                                        "error No fill for placement Rewarded_Android.",
                                        "ready Interstitial_Android"}));
    EXPECT_FALSE(empty->IsLoaded());
    // The default placement is the network's own; this one names another.
    EXPECT_TRUE(placement->IsReady("Interstitial_Android"));
    EXPECT_FALSE(placement->IsReady());

    // A separate network on the stack, sharing the fixture as listener. Its error too is posted to
    // the main thread, so a frame has to run before Take can see it.
    PlacementNetwork badId;
    badId.AddListener(this);
    badId.Initialize("123");
    backend->Step();
    EXPECT_EQ(Take(0, {}),
              (std::vector<std::string>{"error Initialization failed: the game id must be 7 digits."}));
}

} // namespace
} // namespace zg::sdk
