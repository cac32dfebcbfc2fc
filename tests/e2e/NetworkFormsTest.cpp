// The browser has no threads, so there the simulated networks raise their
// events on the main thread. A seeded run of the real home scene, with adverts
// bought, watched for rewards and left unfilled by chance, must be the same in
// that form as with the networks on their threads: the same lines at the same
// frames, the same commits to the store at the same frames, the same store.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "game/Ads/Ad.h"
#include "game/Analytics/UMeng.h"
#include "game/Scripts/Game/Battle/GameValue.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/GameComponents.h"
#include "sdk/AdOverlay.h"
#include "sdk/Simulation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zg::test {
namespace {

bool ShownAt(Engine& engine, const std::string& path) {
    const size_t slash = path.find('/');
    for (const Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
        for (GameObject* root : scene->GetRootGameObjects())
            if (root->name == path.substr(0, slash) && !root->IsDestroying()) {
                if (slash == std::string::npos) return root->activeInHierarchy();
                if (Transform* t = root->transform().Find(path.substr(slash + 1)))
                    return t->gameObject().activeInHierarchy();
            }
    return false;
}

// Frame-stamped lines: what was logged, tapped and committed, then the store at the end.
std::vector<std::string> PlayHome(bool threads) {
    sdk::Simulation::SetNetworkThreads(threads);
    UMeng::IsInit = false; // each run is a process's first start
    ScopedStore store;
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    PlayerPrefs::SetInt("0Coin", *GameValue::GetUnlockCoin(1) + 500);
    std::ostringstream commits;
    PlayerPrefs::TraceWrites(&commits);
    sdk::AdsConfig ads = sdk::AdsConfig::Headless();
    std::string error;
    EXPECT_TRUE(ads.Apply("fill=0.7,latency=0.4,length=4", error)) << error;
    ads.seed = 29;
    sdk::Simulation::Configure(ads);
    sdk::Simulation::SetViewer(std::make_shared<sdk::AdOverlay>());
    LogCapture log;
    std::vector<std::string> lines;
    {
        Engine engine(EngineConfig{AssetsDir(), 29});
        EXPECT_TRUE(engine.LoadSceneNow("GameGuard", error)) << error;
        HeadlessBackend backend(engine);
        // Each tapped once it shows and its kind of advert is loaded, in this
        // order: the purchase's interstitial, both timed rewards, the coin
        // video, and the first timed reward again once it has run out. What the
        // game reads of the networks' state must change at the same frames too.
        const std::string ui = "Canvas/GameUI/";
        const std::vector<std::string> taps = {ui + "Roster/Viewport/Content/Item1/Lock/BuyPlayer",
                                               ui + "Rewards/Reward0", ui + "Rewards/Reward1",
                                               ui + "VideoCoin/btnVideo", ui + "Rewards/Reward0"};
        size_t next = 0;
        const auto ready = [&] {
            if (next >= taps.size() || !ShownAt(engine, taps[next]) || ShownAt(engine, "AdOverlay"))
                return false;
            return next == 0 ? Ad::Inst->IsInterstitial() : Ad::Inst->IsReward();
        };
        const auto note = [&] {
            const std::string frame = std::to_string(backend.frames()) + " ";
            for (const LogCapture::Line& l : log.Lines())
                lines.push_back(frame + l.text);
            log.Clear();
            std::string commit;
            for (std::istringstream in(commits.str()); std::getline(in, commit);)
                lines.push_back(frame + commit);
            commits.str("");
            lines.push_back(frame + "coins " + std::to_string(GameUI::GetCoin()));
        };
        while (backend.frames() < 60 * 60 * 5) {
            if (ready()) {
                lines.push_back(std::to_string(backend.frames()) + " tap " + taps[next]);
                EXPECT_TRUE(backend.Tap(taps[next], &error)) << error;
                ++next;
            } else {
                backend.Step();
            }
            note();
        }
        EXPECT_EQ(next, taps.size()) << "every advert was asked for";
    }
    PlayerPrefs::TraceWrites(nullptr);
    for (const auto& [key, value] : PlayerPrefs::All())
        lines.push_back("stored " + key + " " + std::to_string(value.integer));
    sdk::Simulation::SetViewer(nullptr);
    sdk::Simulation::SetNetworkThreads(true);
    return lines;
}

TEST(NetworkFormsTest, TheNetworksOnTheMainThreadPlayTheSameHomeRunWithAdvertsAsOnTheirThreads) {
    RegisterAllComponents();
    const std::vector<std::string> onThreads = PlayHome(true);
    const std::vector<std::string> onMain = PlayHome(false);
    size_t same = 0;
    while (same < onMain.size() && same < onThreads.size() && onMain[same] == onThreads[same])
        ++same;
    EXPECT_EQ(same, onThreads.size())
        << "first difference: on the main thread \"" << (same < onMain.size() ? onMain[same] : "(the end)")
        << "\", on their threads \"" << (same < onThreads.size() ? onThreads[same] : "(the end)") << "\"";
    EXPECT_EQ(onMain.size(), onThreads.size());
    const auto count = [&](const std::string& text) {
        int n = 0;
        for (const std::string& l : onThreads)
            n += l.find(text) != std::string::npos;
        return n;
    };
    // The run is worth comparing: adverts filled and failed, were watched to
    // their rewards, and the rewards were saved.
    EXPECT_GE(count("HandleAdClosed"), 1);
    EXPECT_GE(count("HandleRewardBasedVideoRewarded"), 3);
    EXPECT_GE(count("HandleRewardBasedVideoClosed"), 3);
    EXPECT_GE(count("Load error string"), 1);
    EXPECT_GE(count("store 0Coin"), 3);
}

} // namespace
} // namespace zg::test
