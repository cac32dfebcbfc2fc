// The networks run on threads of their own, yet the same seed and the same
// network settings give the same run, frame for frame.

#include "AdsFixture.h"

#include "engine/Reflect.h"

namespace zg::test {
namespace {

// Asks for adverts now and then, of both kinds, and pauses for those shown.
class AdLoop : public MonoBehaviour {
public:
    void Update() override {
        if (_waiting || Time::realtimeSinceStartup() < _next) return;
        _next = Time::realtimeSinceStartup() + 0.7;
        ++_turn;
        Ref<AdLoop> self(this);
        bool shown = false;
        if (_turn % 3 == 0) {
            Ad::Inst->Request();
        } else if (_turn % 3 == 1) {
            shown = Ad::Inst->ShowAd(false, [self] {
                Time::timeScale = 1;
                if (self) self->Closed(false);
            });
        } else {
            shown = Ad::Inst->ShowReward([self](bool isReward) {
                Time::timeScale = 1;
                if (self) self->Closed(isReward);
            });
        }
        Debug::Log("turn {0} shown {1}", _turn, shown);
        if (shown) {
            Time::timeScale = 0;
            _waiting = true;
        }
    }
    void Closed(bool isReward) {
        _waiting = false;
        Debug::Log("closed {0}", isReward);
    }

private:
    int _turn = 0;
    double _next = 0;
    bool _waiting = false;
};

TEST_F(AdsTest, TheSameSeedAndSettingsGiveTheSameRunFrameForFrame) {
    ComponentRegistry::Instance().Add<AdLoop>("AdLoop");
    assets.Write("scenes/Loop.json",
                 R"({"objects": [{"name": "Ad", "components": [{"type": "Ad", "PauseCount": 1}]},
                                         {"name": "Loop", "components": [{"type": "AdLoop"}]}]})");
    Configure("fill=0.6,latency=0.3,length=2,viewer=leave,leave=1.5");
    config.seed = 77;
    auto run = [&] {
        std::vector<std::string> lines;
        log.Clear();
        Start("Loop");
        for (int frame = 0; frame < 60 * 60; ++frame) {
            backend->Step();
            for (const LogCapture::Line& l : log.Lines())
                lines.push_back(std::to_string(frame) + " " + l.text);
            log.Clear();
        }
        TearDown();
        return lines;
    };
    const std::vector<std::string> first = run();
    const std::vector<std::string> second = run();
    EXPECT_EQ(first, second);
    auto has = [&](const std::string& text) {
        for (const std::string& l : first)
            if (l.find(text) != std::string::npos) return true;
        return false;
    };
    // The run is worth comparing: adverts filled, failed, showed and were refused.
    for (const char* text : {"closed False", "Load error string", "Rewarded The ad was skipped",
                             "Skip Count 1 1", "HandleRewardBasedVideoClosed", "HandleAdClosed"})
        EXPECT_TRUE(has(text)) << text;
}

} // namespace
} // namespace zg::test
