/*
 * Feeds pointer, wheel and key events into the engine's input queue and checks what the static
 * Input calls report after a frame. Nothing pushed shows until backend->Step() runs, so each check
 * follows a step. The engine is started in SetUp, since no scene file is needed, and state carries
 * over from one step to the next within a test.
 */
#include "EngineFixture.h"

#include "engine/Input.h"
#include "engine/internal/EngineCore.h"

using namespace zg;
using namespace zg::test;
using detail::InputEvent;

namespace {

class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartEngine();
    }
    void Push(const InputEvent& e) { engine->core().input().Push(e); }
    struct State {
        bool held, down, up;
        int touches;
        bool operator==(const State&) const = default;
    };
    // Reads button 0, which fingers drive as well as the mouse, while touches counts the fingers
    // alone.
    static State Now() {
        return {Input::GetMouseButton(0), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0),
                Input::touchCount()};
    }
};

TEST_F(InputTest, QueuedEventsBecomeTheFramesStateInOrder) {
    struct Case {
        const char* what;
        std::vector<InputEvent> events;
        State after;
    };
    const Vector2 p{10, 20};
    const std::vector<Case> cases = {
        {"a press", {InputEvent::Down(p)}, {true, true, false, 0}},
        {"held on", {}, {true, false, false, 0}},
        {"a second press of the same pointer counts once", {InputEvent::Down(p)}, {true, false, false, 0}},
        {"a finger joins", {InputEvent::Down(p, 1)}, {true, false, false, 1}},
        {"the mouse lets go, the finger holds", {InputEvent::Up(p)}, {true, false, false, 1}},
        {"the finger lets go", {InputEvent::Up(p, 1)}, {false, false, true, 0}},
        {"a release of nothing is ignored", {InputEvent::Up(p, 3)}, {false, false, false, 0}},
        {"press and release within one frame count as both",
         {InputEvent::Down(p), InputEvent::Up(p)},
         {false, true, true, 0}},
    };
    // The cases run in order on one engine, each starting from the state the one before it left.
    // The button stays held while one pointer is still down: the mouse goes up in the fifth case
    // with finger 1 still down, so up is false, and it turns true in the sixth when that finger
    // leaves too.
    for (const Case& c : cases) {
        for (const InputEvent& e : c.events)
            Push(e);
        backend->Step();
        EXPECT_EQ(Now(), c.after) << c.what;
    }
}

TEST_F(InputTest, ThePrimaryPositionFollowsTheFirstPointerDownAndTheWheelAndKeysLastOneFrame) {
    Push(InputEvent::Down({1, 1}, 1));
    Push(InputEvent::Down({5, 5}, 2));
    Push(InputEvent::Move({6, 6}, 2));
    Push(InputEvent::Wheel({0, 2}));
    Push(InputEvent::Key(KeyCode::Escape, true));
    backend->Step();
    EXPECT_EQ(Input::mousePosition(), Vector2(5, 5))
        << "the second finger's press moves it, its drag does not";
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // Finger 1 went down first, so its drag moves the position to (2, 2), where the drag of finger
    // 2 to (6, 6) did not count.
    Push(InputEvent::Move({2, 2}, 1));
    backend->Step();
    EXPECT_EQ(Input::mousePosition(), Vector2(2, 2));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    // The list holds the Move alone: the five events of the frame before are gone.
    EXPECT_EQ(engine->core().input().frameEvents().size(), 1u) << "the UI reads the frame's events";
}

TEST_F(InputTest, TheHeadlessBackendsClicksGoThroughTheSameQueue) {
    backend->PointerDown({30, 40}, true);
    backend->Step();
    EXPECT_EQ(Now(), (State{true, true, false, 1}));
    backend->PointerMove({35, 45});
    // No position is given here, so the release happens where the last move left the pointer, at
    // (35, 45).
    backend->PointerUp();
    backend->Step();
    EXPECT_EQ(Now(), (State{false, false, true, 0}));
    EXPECT_EQ(Input::mousePosition(), Vector2(35, 45));
}

TEST_F(InputTest, ANewEngineStartsWithNothingHeld) {
    Push(InputEvent::Down({1, 1}));
    backend->Step();
    // The button is still down when the first engine goes, so state kept outside the engine would
    // show up as held in the second one.
    TearDown();
    StartEngine();
    backend->Step();
    EXPECT_EQ(Now(), (State{false, false, false, 0}));
}

} // namespace
