// The hold button: repeated calls while a control is held, on game time.

#include "ScreenFixture.h"

#include "game/Scripts/Common/PointerDownTime.h"

#include <cmath>
#include <limits>

namespace zg::test {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

class PointerDownTimeTest : public BattleTest {
protected:
    // One held control in the middle of the screen; a frame lasts 0.1 s of game time.
    void SetUp() override {
        BattleTest::SetUp();
        Restart();
    }
    void Restart() {
        TearDown();
        assets.Write("scenes/Hold.json",
                     R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"},
            {"type": "Canvas"}], "children": [{"name": "Item", "components": [{"type": "RectTransform",
            "sizeDelta": [400, 200]}, {"type": "Image"}, {"type": "PointerDownTime"}]}]},
            {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]})");
        StartEngine("Hold");
        hold = Find("Canvas/Item")->GetComponent<PointerDownTime>();
        hold->Callback = [this] { calls.push_back(Time::timeAsDouble()); };
        Time::timeScale = 6.f;
    }
    // Frames until the game clock reads t; a press or release then goes in
    // with the next frame, whose handlers see the clock at t.
    void At(double t) {
        while (Time::timeAsDouble() < t - 1e-4)
            backend->Step();
    }
    void Press() { backend->PointerDown({270, 480}); }
    void Release() { backend->PointerUp(); }

    PointerDownTime* hold = nullptr;
    std::vector<double> calls;
};

TEST_F(PointerDownTimeTest, HeldPastTheDelayItCallsEveryFrameOrAtItsIntervalUntilReleased) {
    struct Case {
        const char* what;
        float delay, interval;
        double press, release;
        std::vector<double> calls;
    };
    const std::vector<Case> cases = {
        {"every frame", 1.f, NaN, 10.0, 11.5, {11.0, 11.1, 11.2, 11.3, 11.4, 11.5}},
        {"every half second", 1.f, 0.5f, 10.0, 12.3, {11.0, 11.5, 12.0}},
        {"an interval shorter than a frame: once a frame", 0.5f, 0.05f, 10.0, 10.8, {10.5, 10.6, 10.7, 10.8}},
        {"released before the delay", 1.f, NaN, 10.0, 10.9, {}},
    };
    for (const Case& c : cases) {
        hold->DelayTime = c.delay;
        hold->CallbackTime = c.interval;
        calls.clear();
        At(c.press);
        Press();
        At(c.release);
        Release();
        backend->Step(30);
        ASSERT_EQ(calls.size(), c.calls.size()) << c.what;
        for (size_t i = 0; i < calls.size(); ++i)
            EXPECT_NEAR(calls[i], c.calls[i], 1e-3) << c.what << ", call " << i;
        Restart();
    }
}

TEST_F(PointerDownTimeTest, ASecondPressStartsTheDelayOverAndAPauseHoldsItStill) {
    At(10.0);
    Press();
    At(10.5);
    Release();
    At(10.8);
    Press();
    At(11.6);
    EXPECT_TRUE(calls.empty()) << "the delay runs from the second press";
    Time::timeScale = 0.f;
    backend->Step(20);
    EXPECT_TRUE(calls.empty()) << "paused at 11.6, with 0.2 s of the delay left";
    Time::timeScale = 6.f;
    At(11.8);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0], 11.8, 1e-3);

    // Past the delay with no interval, a paused game still calls every frame.
    calls.clear();
    Time::timeScale = 0.f;
    backend->Step(5);
    EXPECT_EQ(calls.size(), 5u);
    Release();
    backend->Step(5);
    EXPECT_EQ(calls.size(), 5u) << "a release ends the calls in its own frame";
}

} // namespace
} // namespace zg::test
