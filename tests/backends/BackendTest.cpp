// The frame every backend runs, through a backend that only notes which of
// its steps ran: the order of a frame, what Step draws, and that a quit stops
// every later frame however it came.

#include "backends/Backend.h"

#include "engine/Engine.h"
#include "engine/Time.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zg {
namespace {

// Checks the order of a frame by having a backend write down the name of each step. The hooks for
// input, audio, presenting and finishing push a word onto steps when the base class calls them,
// and the tests compare the whole list after Frame or Step, so a missing, extra or swapped step
// fails. The two flags play the outside world: quitOnInput asks to quit from inside the input
// step, away makes shown() false. The list keeps growing, so a test clears it between phases.
class NotingBackend : public Backend {
public:
    explicit NotingBackend(Engine& engine) : Backend(engine) {}

    bool Start(std::string&) override { return true; }
    bool Picture(std::vector<uint8_t>&, std::string& error) override {
        error = "nothing is drawn";
        return false;
    }

    bool shown() const override { return !away; }

    std::vector<std::string> steps;
    bool quitOnInput = false;
    bool away = false;

protected:
    void ReadInput() override {
        steps.push_back("input");
        if (quitOnInput) RequestQuit();
    }
    float NextFrameSeconds() override { return 0.05f; }
    // drawing() is asked here, after input and before presenting, so one entry tells both that the
    // frame ticked and whether it is a drawn one.
    void OutputAudio() override { steps.push_back(drawing() ? "tick drawn" : "tick"); }
    void Present() override { steps.push_back("present"); }
    void Finish() override { steps.push_back("finish"); }
};

class BackendTest : public ::testing::Test {
protected:
    // Declared before the backend, which takes a reference to it on construction and is destroyed
    // first.
    Engine engine{EngineConfig{test::AssetsDir(), 1}};
    NotingBackend backend{engine};

    void SetUp() override { engine.NewScene("Test"); }
};

TEST_F(BackendTest, AFrameReadsInputTicksByItsRealLengthThenPresents) {
    ASSERT_TRUE(backend.Frame());
    EXPECT_EQ(backend.steps, (std::vector<std::string>{"input", "tick drawn", "present"}));
    EXPECT_EQ(backend.frames(), 1);
    EXPECT_FLOAT_EQ(backend.lastFrameSeconds(), 0.05f);
    EXPECT_NEAR(Time::time(), 0.05, 1e-6);
}

TEST_F(BackendTest, WhileTheGameIsAwayAFrameOnlyReadsInputAndNoGameTimePasses) {
    ASSERT_TRUE(backend.Frame());
    const double before = Time::time();
    backend.steps.clear();
    backend.away = true;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(backend.Frame()) << "away is not quitting";
    EXPECT_EQ(backend.steps, (std::vector<std::string>{"input", "input", "input"}));
    // Still 1 after three more calls: a frame spent away returns true but is not counted.
    EXPECT_EQ(backend.frames(), 1);
    EXPECT_DOUBLE_EQ(Time::time(), before);
    backend.away = false;
    backend.steps.clear();
    ASSERT_TRUE(backend.Frame());
    EXPECT_EQ(backend.steps, (std::vector<std::string>{"input", "tick drawn", "present"}));
    EXPECT_NEAR(Time::time(), before + 0.05, 1e-6);
}

TEST_F(BackendTest, StepRunsFixedFramesWithoutInputAndDrawsOnlyTheLastUnlessAsked) {
    backend.Step(3);
    EXPECT_EQ(backend.steps, (std::vector<std::string>{"tick", "tick", "tick drawn", "finish"}));
    EXPECT_FLOAT_EQ(backend.lastFrameSeconds(), Backend::FrameSeconds);
    backend.steps.clear();
    backend.Step(2, true);
    EXPECT_EQ(backend.steps, (std::vector<std::string>{"tick drawn", "tick drawn", "finish"}));
    // 3 + 2 = 5: undrawn frames count as well.
    EXPECT_EQ(backend.frames(), 5);
}

TEST_F(BackendTest, OnceQuitIsRequestedNoFrameRunsAgain) {
    // A window that closes says so while its events are read: that frame
    // already runs nothing.
    backend.quitOnInput = true;
    EXPECT_FALSE(backend.Frame());
    EXPECT_EQ(backend.steps, (std::vector<std::string>{"input"}));
    backend.steps.clear();
    EXPECT_FALSE(backend.Frame());
    // Run has to respect the earlier quit too: a single frame of it would leave at least "input"
    // in the list checked next.
    backend.Run(0);
    EXPECT_TRUE(backend.steps.empty());
    EXPECT_EQ(backend.frames(), 0);
    EXPECT_TRUE(backend.quitRequested());
}

} // namespace
} // namespace zg
