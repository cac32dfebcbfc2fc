/*
 * Feeds pointer and wheel input into interface scenes and checks who receives it, what becomes
 * selected, how lists scroll and what a button runs. Each test writes its scene as JSON, starts
 * the engine, loads the scene and then drives the backend, where a Step lets the frame handle the
 * input queued so far. Probes and bound methods write into a shared journal; Take returns its
 * entries and empties it, so tests call it beforehand to drop older ones. Scenes are laid out in
 * reference pixels, two to a screen pixel, hence the factors of 0.5.
 */
#include "UiFixture.h"

#include "engine/Button.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ScrollRect.h"
#include "engine/Time.h"

using namespace zg;
using namespace zg::test;

namespace {

// What scene-bound calls reach.
class Counter : public MonoBehaviour {
public:
    void Bump() { Journal().push_back("Bump"); }
    static void Ping() { Journal().push_back("Ping"); }
    // Takes an argument, which a bound call cannot supply, so a binding to it has to be refused.
    int Twice(int n) { return 2 * n; }
};

class UiEventTest : public UiTest {
protected:
    // The engine is not started here, since each test writes its scene file first. The names
    // registered are the ones the scenes use in "Counter.Bump" and the like, so they must be known
    // before a scene loads.
    void SetUp() override {
        UiTest::SetUp();
        ComponentRegistry::Instance()
            .Add<Counter>("Counter")
            .Method("Bump", &Counter::Bump)
            .Method("Twice", &Counter::Twice)
            .StaticMethod("Ping", &Counter::Ping);
    }
    // Drags the primary pointer from one point to another in steps, a frame
    // each, and lifts it in the frame after unless asked not to.
    void Drag(Vector2 from, Vector2 to, int steps, bool lift = true) {
        // The press gets a frame of its own, so that the first move already finds the pointer
        // down.
        backend->PointerDown(from);
        backend->Step();
        for (int i = 1; i <= steps; ++i) {
            // The point is worked out from the start each time, so the last one lands on the
            // target: 100 pixels in 5 steps are moves to 20, 40, 60, 80 and 100.
            backend->PointerMove(from + (to - from) * (float(i) / float(steps)));
            backend->Step();
        }
        // The pointer stays down, and the caller has to lift it.
        if (!lift) return;
        backend->PointerUp();
        backend->Step();
    }
};

TEST_F(UiEventTest, PointerEventsGoToTheNearestHandlerAndAClickIsAPressAndReleaseOnItEvenWhilePaused) {
    // Title takes the hit but has no probe, so its events must climb to Card. Card reaches from x
    // = 100 to 500 and Other starts there, which is why going from 490 to 510 changes objects.
    assets.Write("scenes/Main.json",
                 CanvasScene(UiObject("Card", At(0, 0, 300, 300, 400, 400),
                                      R"({"type": "Image"}, {"type": "Probe", "label": "card"})",
                                      UiObject("Title", At(0.5f, 0.5f, 0, 0, 200, 100),
                                               R"({"type": "Text", "text": "t", "raycastTarget": true})")) +
                             ", " +
                             UiObject("Other", At(0, 0, 600, 300, 200, 400),
                                      R"({"type": "Image"}, {"type": "Probe", "label": "other"})")));
    struct Case {
        const char* what;
        Vector2 press;  // reference pixels
        // Zero stands for no point, so a case cannot send the pointer through the origin.
        Vector2 wander; // a point the pointer moves through, 0: none
        Vector2 release;
        std::vector<std::string> journal;
    };
    // Up goes to the object that was pressed, even when the pointer is over another by then. A
    // slip of 10 reference pixels, 5 on screen, still clicks; 90, or 45 on screen, makes it a drag
    // for good, although the pointer returns to where it started.
    const std::vector<Case> cases = {
        {"a tap on the card's title is the card's",
         {300, 300},
         {},
         {300, 300},
         {"card.Down", "card.Up", "card.Click"}},
        {"released on the next object: no click", {490, 300}, {}, {510, 300}, {"card.Down", "card.Up"}},
        {"a small slip still clicks",
         {300, 300},
         {310, 300},
         {305, 300},
         {"card.Down", "card.Up", "card.Click"}},
        {"a drag there and back is no click", {300, 300}, {390, 300}, {300, 300}, {"card.Down", "card.Up"}},
        {"a press on nothing reaches nobody", {1000, 1800}, {}, {1000, 1800}, {}},
    };
    // Each time scale gets an engine of its own, which is why the loop starts it and tears it down
    // itself. The test framework calls TearDown once more after the body, so it has to bear being
    // repeated.
    for (const float timeScale : {1.f, 0.f}) {
        StartEngine();
        Load("Main");
        Time::timeScale = timeScale;
        for (const Case& c : cases) {
            Take();
            backend->PointerDown(c.press * 0.5f);
            backend->Step();
            if (c.wander != Vector2{0, 0}) {
                backend->PointerMove(c.wander * 0.5f);
                backend->Step();
            }
            // Move and release arrive in the same frame, so the release must be judged at the new
            // point and not at the one from the frame before.
            backend->PointerMove(c.release * 0.5f);
            backend->PointerUp();
            backend->Step();
            EXPECT_EQ(Take(), c.journal) << c.what << " at time scale " << timeScale;
        }
        // The clock reads exactly 0 only if no frame advanced it, so this tells a paused run from
        // a running one.
        EXPECT_EQ(Time::time() == 0.f, timeScale == 0.f) << "a paused game stays paused, the UI works on";
        TearDown();
    }
}

TEST_F(UiEventTest, PressingAControlSelectsItAndPressingAnythingElseClearsTheSelection) {
    assets.Write(
        "scenes/Main.json",
        CanvasScene(
            UiObject("Panel", At(0, 0, 540, 400, 1000, 600), R"({"type": "Image"})") + ", " +
            UiObject(
                "Play", At(0, 0, 300, 1000, 400, 200), R"({"type": "Image"}, {"type": "Button"})",
                UiObject("Label", Stretch, R"({"type": "Text", "text": "Play", "raycastTarget": true})")) +
            ", " +
            UiObject("Quit", At(0, 0, 800, 1000, 400, 200), R"({"type": "Image"}, {"type": "Button"})") +
            ", " +
            UiObject("Locked", At(0, 0, 540, 1400, 400, 200),
                     R"({"type": "Image"}, {"type": "Button", "interactable": false})")));
    StartEngine();
    Load("Main");
    struct Case {
        const char* tap; // a path, or a reference point "x,y" where there is nothing
        const char* selected;
    };
    const Case cases[] = {
        {"Canvas/Play", "Play"}, {"Canvas/Panel", nullptr},
        {"Canvas/Quit", "Quit"}, {"Canvas/Play/Label", "Play"}, // the label is the button's
        {"1000,1850", nullptr},                                 // nothing there
        {"Canvas/Quit", "Quit"}, {"Canvas/Locked", nullptr},    // a control that is not interactable is
                                                                // not selected
    };
    // The taps share one scene and build on each other: a case that expects nothing selected
    // follows one that selected a button, so it shows the selection being cleared and not merely
    // absent.
    for (const Case& c : cases) {
        const std::string tap = c.tap;
        // A comma marks a point. stof stops reading at the comma, so "1000,1850" gives 1000 and
        // then 1850, which is (500, 925) on screen.
        if (tap.find(',') != std::string::npos)
            backend->Click(Vector2{std::stof(tap), std::stof(tap.substr(tap.find(',') + 1))} * 0.5f);
        else
            Tap(tap);
        GameObject* s = Selected();
        // Both sides turn null into the word "nothing", so a missing selection compares and prints
        // like a name.
        EXPECT_EQ(s ? s->name : "nothing", c.selected ? c.selected : "nothing") << "after " << tap;
    }
    Tap("Canvas/Play");
    Find("Canvas/Play")->SetActive(false);
    backend->Step();
    EXPECT_EQ(Selected(), nullptr) << "an inactive control is not selected";
    // Checked without a step in between: the selection was dropped for good while the button was
    // inactive, not just hidden.
    Find("Canvas/Play")->SetActive(true);
    EXPECT_EQ(Selected(), nullptr) << "nor is it again when it comes back";

    // The game's own input sees every press, on the interface or not.
    backend->PointerDown(Centre("Canvas/Quit"));
    backend->Step();
    // The button counts as going down only in the frame of the press, so this has to be read right
    // after that one step.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Centre("Canvas/Quit"));
    backend->PointerUp();
    backend->Step();
}

TEST_F(UiEventTest, AModalBackdropTakesEveryPressBelowItsPanel) {
    // Modal comes after Play and covers the whole canvas, so it lies on top and is hit first. The
    // insert at position 1 puts the active field just behind the object's opening brace, so the
    // modal starts out hidden.
    assets.Write(
        "scenes/Main.json",
        CanvasScene(
            UiObject("Play", At(0.5f, 0.5f, 0, 0, 400, 200), R"({"type": "Image"}, {"type": "Button"})") +
            ", " +
            UiObject("Modal", Stretch, R"({"type": "Image", "color": [0, 0, 0, 0.6]})",
                     UiObject("Dialog", At(0.5f, 1, 0, -500, 800, 600), R"({"type": "Image"})",
                              UiObject("Close", At(1, 1, -60, -60, 100, 100),
                                       R"({"type": "Image"}, {"type": "Button"})")))
                .insert(1, R"("active": false, )")));
    StartEngine();
    Load("Main");
    int plays = 0;
    Get<Button>("Canvas/Play")->onClick.AddListener([&] { ++plays; });
    Tap("Canvas/Play");
    EXPECT_EQ(plays, 1);

    GameObject* modal = Find("Canvas/Modal");
    modal->SetActive(true);
    // The listener switches off the very hierarchy its button belongs to, so the click must
    // survive its own object going inactive.
    Get<Button>("Canvas/Modal/Dialog/Close")->onClick.AddListener([modal] { modal->SetActive(false); });
    // The first point meets the bare backdrop, the second the dialog's panel. Neither is a
    // control, so the press is swallowed and selects nothing.
    for (const char* below : {"Canvas/Play", "Canvas/Modal/Dialog"}) {
        Tap(below);
        EXPECT_EQ(plays, 1) << "a press on " << below << " stays on the modal";
        EXPECT_EQ(Selected(), nullptr);
    }
    Tap("Canvas/Modal/Dialog/Close");
    EXPECT_FALSE(modal->activeSelf());
    Tap("Canvas/Play");
    EXPECT_EQ(plays, 2) << "closed, the modal lets presses through again";
}

// A list of 600 x 800 reference pixels with ten rows of 200: it scrolls up to 1200.
std::string ListScene() {
    std::string rows;
    // Rows are placed by their centres, measured down from the top of the content: Row0 at -100,
    // Row1 at -300, Row9 at -1900. Together they fill its 2000 pixels without gaps.
    for (int i = 0; i < 10; ++i)
        rows += (i ? ", " : "") +
                UiObject("Row" + std::to_string(i), At(0.5f, 1, 0, -100 - 200 * i, 600, 200),
                         R"({"type": "Image"}, {"type": "Button"}, {"type": "Probe", "label": "row)" +
                             std::to_string(i) + "\"}");
    // Content is pinned to the top edge of its viewport, so its y is 0 at the top of the list and
    // grows as it scrolls down. The second list has 100 pixels of content in a view of 300 and
    // therefore nowhere to scroll.
    return CanvasScene(
        UiObject(
            "List", At(0.5f, 0.5f, 0, 0, 600, 800), R"({"type": "Image"}, {"type": "ScrollRect"})",
            UiObject(
                "Viewport", Stretch, "",
                UiObject(
                    "Content",
                    R"("anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 2000])",
                    "", rows))) +
        ", " +
        UiObject(
            "Short", At(0, 0, 200, 200, 300, 300), R"({"type": "Image"}, {"type": "ScrollRect"})",
            UiObject(
                "Viewport", Stretch, "",
                UiObject(
                    "Content",
                    R"("anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 100])"))));
}

TEST_F(UiEventTest, ADragScrollsTheListGlidesOnAndIsNoClickOnTheRowItStartedOn) {
    assets.Write("scenes/List.json", ListScene());
    StartEngine();
    Load("List");
    Time::timeScale = 0.f; // the list scrolls while the game is paused
    RectTransform* content = Get<RectTransform>("Canvas/List/Viewport/Content");
    const Vector2 start = Centre("Canvas/List/Viewport/Content/Row1");

    Take();
    Drag(start, start + Vector2{0, 100}, 5, false);
    // Up arrives while the pointer is still down: once the list takes over the drag, the row's
    // press ends there without a click.
    EXPECT_EQ(Take(), (std::vector<std::string>{"row1.Down", "row1.Up"})) << "the list took the press";
    EXPECT_FALSE(Get<Button>("Canvas/List/Viewport/Content/Row1")->IsPressed());
    // The list follows the pointer from where the drag began, 20 screen pixels
    // on: 80 screen pixels, which are 160 reference pixels.
    EXPECT_NEAR(content->anchoredPosition().y, 160.f, 0.01f);
    backend->PointerUp();
    backend->Step();
    EXPECT_TRUE(Take().empty()) << "and the release is no click";
    // Read after the frame of the release, so what is added from here on is the glide alone.
    const float released = content->anchoredPosition().y;
    EXPECT_GT(Get<ScrollRect>("Canvas/List")->velocity().y, 0.f);
    // Time scale is still 0, so the glide has to run on time that ignores the pause. 300 frames
    // are enough for it to come to rest.
    backend->Step(300);
    EXPECT_GT(content->anchoredPosition().y, released + 50.f) << "a flick glides on";
    EXPECT_EQ(Get<ScrollRect>("Canvas/List")->velocity(), Vector2(0, 0)) << "and stops";
    EXPECT_LE(content->anchoredPosition().y, 1200.f);

    // Flung far either way, the list stops at its ends.
    for (const float pull : {2000.f, -4000.f}) {
        // The pull is in reference pixels and is halved for the screen. The first covers 1000
        // screen pixels in moves of 250; the three that scroll make 1500 reference pixels, more
        // than the 1200 there are. The second goes back twice as far.
        const Vector2 at = Centre("Canvas/List");
        Drag(at, at + Vector2{0, pull / 2}, 4);
        backend->Step(300);
        EXPECT_NEAR(content->anchoredPosition().y, pull > 0 ? 1200.f : 0.f, 0.01f) << pull;
    }

    // A tap without a drag is a click on the row.
    Take();
    // The last fling left the list at its top, where Row2 lies 400 to 600 pixels down and so
    // inside the view of 800.
    Tap("Canvas/List/Viewport/Content/Row2");
    EXPECT_EQ(Take(), (std::vector<std::string>{"row2.Down", "row2.Up", "row2.Click"}));
    EXPECT_NEAR(content->anchoredPosition().y, 0.f, 0.01f);
}

TEST_F(UiEventTest, TheWheelScrollsTheListUnderTheMouseUpToItsEnds) {
    assets.Write("scenes/List.json", ListScene());
    StartEngine();
    Load("List");
    RectTransform* content = Get<RectTransform>("Canvas/List/Viewport/Content");
    RectTransform* shortContent = Get<RectTransform>("Canvas/Short/Viewport/Content");
    struct Case {
        const char* over;
        float notches; // y up is away from the player: back towards the top
        float listAt, shortAt;
    };
    // Each case goes on from the offsets the last one left. A notch is worth 80 reference pixels:
    // 3 give 240, another 20 would make 1840 and stop at 1200, and one back gives 1120.
    const Case cases[] = {
        {"Canvas/List", -3, 240, 0},   {"Canvas/List", -20, 1200, 0}, {"Canvas/List", 1, 1120, 0},
        {"Canvas/Short", -5, 1120, 0}, // a list shorter than its view stays at the top
        {"Canvas", -5, 1120, 0},       // the wheel over no list moves none
        {"Canvas/List", 100, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string over = c.over;
        // The centre of the canvas lies on the list itself, so the case for no list needs a point
        // of its own.
        backend->PointerMove(over == "Canvas" ? Vector2{530, 950} : Centre(over));
        engine->core().input().Push(detail::InputEvent::Wheel({0, c.notches}));
        backend->Step();
        // One step suffices and the match is exact, as the wheel moves the content at once and
        // leaves no glide to wait for.
        EXPECT_EQ(content->anchoredPosition().y, c.listAt) << c.over << " " << c.notches;
        EXPECT_EQ(shortContent->anchoredPosition().y, c.shortAt) << c.over << " " << c.notches;
    }
}

TEST_F(UiEventTest, AClickRunsTheSceneBoundCallsThenTheListenersAndABadBindingIsAnErrorLineNamingTheButton) {
    // Ping is static, so its binding names no target. Bad has five bindings that each fail in a
    // different way, with a valid one last to show that the failures do not stop the rest.
    assets.Write("scenes/Main.json",
                 R"({"objects": [{"name": "Holder", "components": [{"type": "Counter"}]}, )" +
                     UiObject("Canvas", "", R"({"type": "Canvas"})",
                              UiObject("Good", At(0, 0, 300, 300, 200, 200),
                                       R"({"type": "Image"}, {"type": "Button", "onClick": [
                                           {"target": "Holder", "method": "Counter.Bump"}, {"method": "Counter.Ping"}]})") +
                                  ", " +
                                  UiObject("Bad", At(0, 0, 800, 300, 200, 200),
                                           R"({"type": "Image"}, {"type": "Button", "onClick": [
                                               {"target": "Holder", "method": "Counter.Bumpp"},
                                               {"target": "Holder", "method": "Nope.Bump"},
                                               {"target": "Canvas", "method": "Counter.Bump"},
                                               {"target": "Holder", "method": "Counter.Twice"},
                                               {"target": "Holder", "method": "Bump"},
                                               {"target": "Holder", "method": "Counter.Bump"}]})")) +
                     R"(, {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]})");
    StartEngine();
    // The capture has to exist before the load, because bindings are resolved and their errors
    // logged while the scene loads, not at the first click.
    LogCapture log;
    Load("Main");
    std::vector<std::string> errors;
    for (const LogCapture::Line& l : log.Lines())
        if (l.level == LogLevel::Error) errors.push_back(l.text);
    // The lines come in the order of the bindings, and each starts with the button's path so that
    // the faulty scene object can be found.
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  "Canvas/Bad: Button.onClick: Counter has no method \"Bumpp\"",
                  "Canvas/Bad: Button.onClick: no type \"Nope\"",
                  "Canvas/Bad: Button.onClick: the object at \"Canvas\" has no Counter",
                  "Canvas/Bad: Button.onClick: Counter.Twice takes arguments; a bound call passes none",
                  "Canvas/Bad: Button.onClick: \"Bump\" is not a \"Type.Method\"",
              }));

    Button* good = Get<Button>("Canvas/Good");
    good->onClick.AddListener([] { Journal().push_back("listener"); });
    // Clears the list while it is being run. The listener added after this one must then stay
    // silent in the same click, although it was there when the click began.
    good->onClick.AddListener([good] { good->onClick.RemoveAllListeners(); });
    good->onClick.AddListener([] { Journal().push_back("after the removal"); });
    Take();
    Tap("Canvas/Good");
    EXPECT_EQ(Take(), (std::vector<std::string>{"Bump", "Ping", "listener"}));
    Tap("Canvas/Good");
    EXPECT_EQ(Take(), (std::vector<std::string>{"Bump", "Ping"}))
        << "the bound calls stay, the listeners went";
    Tap("Canvas/Bad");
    EXPECT_EQ(Take(), (std::vector<std::string>{"Bump"}))
        << "the good binding of a button with bad ones still runs";
    // The bound calls survived the removal of the listeners, so an empty journal now shows that
    // the flag holds them back as well.
    good->interactable = false;
    Tap("Canvas/Good");
    EXPECT_TRUE(Take().empty()) << "a button that is not interactable does nothing";
}

} // namespace
