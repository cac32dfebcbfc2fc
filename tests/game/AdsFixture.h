#pragma once
// A world for the advert tests: test-owned assets with a scene that holds the
// facade, the simulated networks configured per test, a viewer that plays a
// script, and the pausing caller that every screen of the game is: pause on a
// true show, resume in close.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "game/Ads/Ad.h"
#include "game/Scripts/GameComponents.h"
#include "sdk/AdViewer.h"
#include "sdk/Simulation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zg::test {

// Plays "open@0 complete@5 close@5": what the viewer does, seconds after the show.
class ScriptedViewer : public sdk::AdViewer {
public:
    explicit ScriptedViewer(std::string script) : _script(std::move(script)) {}
    void Show(const sdk::AdShowing& ad, std::shared_ptr<sdk::AdShowingEvents> events) override {
        shown.push_back(ad);
        const double now = Time::realtimeSinceStartup();
        std::istringstream in(_script);
        std::string step;
        while (in >> step) {
            const size_t at = step.find('@');
            const std::string what = step.substr(0, at);
            const double t = now + std::stod(step.substr(at + 1));
            if (what == "open") events->Opened(t);
            if (what == "complete") events->Completed(t);
            if (what == "close") events->Closed(t);
            if (what == "fail") events->FailedToShow(t, "scripted");
        }
    }
    std::vector<sdk::AdShowing> shown;

private:
    std::string _script;
};

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllComponents();
        config = sdk::AdsConfig::Headless();
        assets.Write("scenes/Home.json", R"({"objects": [{"name": "Ad", "components": [{"type": "Ad"}]}]})");
        assets.Write("scenes/Other.json", R"({"objects": [{"name": "Nothing"}]})");
    }
    void TearDown() override {
        backend.reset();
        engine.reset();
        sdk::Simulation::SetViewer(nullptr);
    }
    // settings over the headless defaults, e.g. "placement=off".
    void Configure(const std::string& settings) {
        std::string error;
        ASSERT_TRUE(config.Apply(settings, error)) << error;
        sdk::Simulation::Configure(config);
    }
    void Start(const std::string& scene = "Home") {
        sdk::Simulation::Configure(config);
        engine = std::make_unique<Engine>(EngineConfig{assets.Dir(), 5});
        backend = std::make_unique<HeadlessBackend>(*engine);
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow(scene, error)) << error;
    }
    void Run(double seconds) { backend->RunSeconds(seconds); }

    bool ShowRewardPausing() {
        const bool shown = Ad::Inst->ShowReward([this](bool isReward) {
            Time::timeScale = 1;
            closes.push_back(isReward);
            closedAt.push_back(Time::realtimeSinceStartup());
        });
        if (shown) Time::timeScale = 0;
        return shown;
    }
    bool ShowInterstitialPausing() {
        const bool shown = Ad::Inst->ShowInterstitial([this] {
            Time::timeScale = 1;
            closes.push_back(false);
            closedAt.push_back(Time::realtimeSinceStartup());
        });
        if (shown) Time::timeScale = 0;
        return shown;
    }
    // The log since the last call, without the lines that do not start with one of prefixes.
    std::vector<std::string> Lines(const std::vector<std::string>& prefixes) {
        std::vector<std::string> out;
        for (const LogCapture::Line& l : log.Lines())
            for (const std::string& p : prefixes)
                if (l.text.rfind(p, 0) == 0) {
                    out.push_back(l.text);
                    break;
                }
        log.Clear();
        return out;
    }

    TestAssets assets;
    sdk::AdsConfig config;
    LogCapture log;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<HeadlessBackend> backend;
    std::vector<bool> closes;
    std::vector<double> closedAt;
};

} // namespace zg::test
