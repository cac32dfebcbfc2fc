/*
 * Checks from scene file to screen how the UI is laid out, drawn and hit. Each test writes scene
 * JSON built with the fixture's helpers, starts the engine, loads the scene by name and compares
 * the outcome: rectangles after a layout, the items handed to a backend's draw hook, the object a
 * raycast returns, or the error of a refused load. Scenes are written in reference pixels, results
 * are in screen pixels, and y grows upwards from the bottom edge. Outside the first test the
 * expected numbers assume a 540x960 screen, where one reference pixel is half a screen pixel.
 */
#include "UiFixture.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Text.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace zg;
using namespace zg::test;
using Item = detail::DrawList::ScreenItem;

namespace {

// The head of a PNG file: enough for the engine, which reads only the size.
std::string PngHead(uint32_t width, uint32_t height) {
    // The eight signature bytes. The hex escape for 89 ends at the P because P is not a hex digit.
    std::string s = "\x89PNG\r\n\x1a\n";
    // The length 4 is passed explicitly because a string built from the bare literal would stop at
    // its first zero byte and come out empty.
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    // Width, then height, as four bytes each with the highest first, as PNG stores them: 64
    // becomes 00 00 00 40.
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            s += static_cast<char>((v >> shift) & 0xff);
    // The result is 24 bytes long: signature 8, chunk length 4, chunk name 4, width 4 and height
    // 4. There is no pixel data, so it serves only code that stops after the size.
    return s;
}

// Compares within a hundredth of a pixel, since scales such as 2/3 do not come out exact in
// floats. The text tells which case failed, as callers run this in loops.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

class UiLayoutTest : public UiTest {};

// The three objects hang on different edges: the bar on the top, the coin on the bar's left side,
// the button on the bottom. An error in anchor, pivot or scale therefore shows up in at least one
// of them once the aspect changes.
TEST_F(UiLayoutTest, AButtonKeepsItsPlaceOnTheScreenAtAnySizeAndAspect) {
    // Each pivot equals the anchor, so an object's offset is measured from the edge it hangs on.
    // The coin is also nested, which makes its place depend on the bar's rectangle and not on the
    // screen directly.
    assets.Write(
        "scenes/Hud.json",
        CanvasScene(
            UiObject("TopBar",
                     R"("anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 200])",
                     R"({"type": "Image"})",
                     UiObject("Coin", R"("anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                                  "anchoredPosition": [40, 0], "sizeDelta": [300, 120])",
                              R"({"type": "Image"})")) +
            ", " +
            UiObject("Play", R"("anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                         "anchoredPosition": [0, 160], "sizeDelta": [600, 180])",
                     R"({"type": "Image"}, {"type": "Button"})")));
    StartEngine();
    Load("Hud");
    int clicks = 0;
    // The button can be looked up only after the load has made it. The scene stays loaded through
    // all the cases below, so this one listener counts the clicks of every screen size.
    Get<Button>("Canvas/Play")->onClick.AddListener([&] { ++clicks; });
    struct Case {
        Vector2 screen;
        float scale; // screen pixels per reference pixel, width and height blended half and half
    };
    // The scale is the square root of the width ratio times the height ratio, against 1080x1920.
    // For 540x960 that is sqrt(0.5 * 0.5) = 0.5.
    const Case cases[] = {
        {{540, 960}, 0.5f},       {{1080, 1920}, 1.f},
        {{720, 1280}, 2.f / 3.f}, {{1080, 2340}, 1.103970f}, // a tall phone: sqrt(1 * 2340 / 1920)
        {{1280, 720}, 2.f / 3.f}, // a landscape window: sqrt(1280 / 1080 * 720 / 1920)
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y));
        // Only the screen changes, with no reload; ScreenRect runs a layout before it reads, so it
        // must pick up the new size by itself.
        backend->SetScreenSize(c.screen);
        const float s = c.scale, w = c.screen.x, h = c.screen.y;
        // At 540x960 this is {0, 860, 540, 100}: full width, and 200 reference pixels down from
        // the top edge.
        ExpectRect(ScreenRect("Canvas/TopBar"), {0, h - 200 * s, w, 200 * s}, what + " top bar");
        // The bar's middle is 100 below the top and the coin is 120 high, so its lower edge is 100
        // + 60 = 160 below the top. At 540x960 it is {20, 880, 150, 60}.
        ExpectRect(ScreenRect("Canvas/TopBar/Coin"), {40 * s, h - 160 * s, 300 * s, 120 * s}, what + " coin");
        // Centred, so half of its 600 lies left of the middle. At 540x960 it is {120, 80, 300,
        // 90}.
        ExpectRect(ScreenRect("Canvas/Play"), {w / 2 - 300 * s, 160 * s, 600 * s, 180 * s}, what + " play");
        // The counter runs on from case to case, so the check is that this tap adds exactly one
        // click, not that the total has some value.
        const int before = clicks;
        Tap("Canvas/Play");
        EXPECT_EQ(clicks, before + 1) << what;
    }
}

TEST_F(UiLayoutTest, TheScreenLayerListsWhatIsShownInDrawingOrderSlicedAndWithTextEffects) {
    // The picture's size and its border together decide how a sliced image is cut: 20 of 64 pixels
    // on each side.
    assets.Write("sprites/Round.png", PngHead(64, 64));
    assets.Write("sprites/Round.json", R"({"border": [20, 20, 20, 20]})");
    // The rows hang from the top middle of Content, with centres 100, 400 and 900 below it. The
    // viewport is 400 high, so the first row is wholly inside, the second, from 300 to 500, is
    // half inside, and the third is out.
    const std::string rows = UiObject("Seen", At(0.5f, 1, 0, -100, 200, 200), R"({"type": "Image"})") + ", " +
                             UiObject("Half", At(0.5f, 1, 0, -400, 200, 200), R"({"type": "Image"})") + ", " +
                             UiObject("Gone", At(0.5f, 1, 0, -900, 200, 200), R"({"type": "Image"})");
    // The order of the objects here is the order of the items expected below. The active flag is
    // inserted at position 1, just behind the opening brace of the object's JSON.
    assets.Write(
        "scenes/Main.json",
        CanvasScene(
            UiObject(
                "Panel", At(0, 0, 300, 300, 400, 300),
                R"({"type": "Image", "sprite": "Round", "imageType": "Sliced", "color": [0.2, 0.4, 0.6, 1]})",
                UiObject("Label", Stretch,
                         R"({"type": "Text", "text": "金币 100", "shadowColor": [0, 0, 0, 0.5],
                                  "outlineColor": [0, 0, 0, 1], "color": [1, 1, 0, 1]})")) +
            ", " + R"({"name": "Group", "scale": [2, 2, 1], "components": [{"type": "RectTransform", )" +
            At(0, 0, 200, 800, 100, 100) + R"(}], "children": [)" +
            UiObject("Badge", At(0.5f, 0.5f, 0, 0, 50, 50), R"({"type": "Image"})") + "]}, " +
            UiObject("Hidden", At(0, 0, 0, 0, 50, 50), R"({"type": "Image"})")
                .insert(1, R"("active": false, )") +
            ", " + UiObject("Clear", Stretch, R"({"type": "Image", "color": [1, 1, 1, 0]})") + ", " +
            UiObject(
                "List", At(1, 0, -200, 500, 400, 400), R"({"type": "ScrollRect"})",
                UiObject(
                    "Viewport", Stretch, "",
                    UiObject(
                        "Content",
                        R"("anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 1200])",
                        "", rows)))));
    StartEngine();
    Load("Main");
    std::vector<Item> items;
    std::vector<std::string> texts;
    detail::BackendHooks hooks;
    // Both lists are replaced on each draw, so they stay in step and hold the last frame only. The
    // texts are copied into strings of their own for the checks that follow the frame.
    hooks.draw = [&](const detail::DrawList& l) {
        items = l.screen;
        texts.clear();
        for (const Item& i : l.screen)
            texts.emplace_back(i.text);
    };
    engine->core().AttachBackend(std::move(hooks));
    backend->Step();

    // At 540x960 a reference pixel is half a screen pixel. The panel: nine parts,
    // its 20-pixel corners 10 pixels on the screen whatever its size.
    ASSERT_GE(items.size(), 9u);
    // The border as a share of the picture: 20 / 64 = 0.3125, which leaves 0.375 for the middle.
    const float b = 20.f / 64.f;
    // The panel is centred on 300, 300 with size 400x300, so on the screen it is {50, 75, 200,
    // 150}. The parts run left to right, bottom row first, and the middle ones take what the
    // corners leave: 180 wide and 130 high.
    const Rect corners[9] = {{50, 75, 10, 10},  {60, 75, 180, 10},  {240, 75, 10, 10},
                             {50, 85, 10, 130}, {60, 85, 180, 130}, {240, 85, 10, 130},
                             {50, 215, 10, 10}, {60, 215, 180, 10}, {240, 215, 10, 10}};
    // Used as spans rather than rectangles: x is the start and width the length, for either axis.
    // The zeros are not read.
    const Rect uvs[3] = {{0, 0, b, 0}, {b, 0, 1 - 2 * b, 0}, {1 - b, 0, b, 0}};
    // i % 3 is the column and i / 3 the row. Part 5 is column 2 of row 1: its u starts at 0.6875
    // and is 0.3125 long, its v starts at 0.3125 and is 0.375 long.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(items[i].kind, Item::Kind::Quad);
        ExpectRect(items[i].rect, corners[i], "part " + std::to_string(i));
        EXPECT_NEAR(items[i].uv.x, uvs[i % 3].x, 1e-6f);
        EXPECT_NEAR(items[i].uv.width, uvs[i % 3].width, 1e-6f);
        EXPECT_NEAR(items[i].uv.y, uvs[i / 3].x, 1e-6f);
        EXPECT_NEAR(items[i].uv.height, uvs[i / 3].width, 1e-6f);
        EXPECT_EQ(items[i].color, (Color{0.2f, 0.4f, 0.6f, 1}));
    }

    // The label: its shadow, its outline's four copies, then itself, one key for all.
    ASSERT_GE(items.size(), 15u);
    // Offsets in screen pixels from the label's own place, in drawing order. The shadow goes right
    // and down, so its y is negative, and the text comes last to lie on top of its effects.
    const Vector2 offsets[6] = {{1.5f, -1.5f}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 0}};
    for (int i = 9; i < 15; ++i) {
        EXPECT_EQ(items[i].kind, Item::Kind::Text);
        EXPECT_EQ(texts[i], "金币 100");
        EXPECT_EQ(items[i].fontSize, 20);
        EXPECT_EQ(items[i].textKey, items[14].textKey);
        // The label stretches over the panel, so its own rectangle is the panel's, {50, 75, 200,
        // 150}; the shadow's is {51.5, 73.5, 200, 150}. Effects move the rectangle but keep its
        // size.
        ExpectRect(items[i].rect, {50 + offsets[i - 9].x, 75 + offsets[i - 9].y, 200, 150}, texts[i]);
    }
    EXPECT_EQ(items[9].color, (Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(items[14].color, (Color{1, 1, 0, 1}));
    // Without this, six keys of zero would pass the equality check in the loop.
    EXPECT_NE(items[14].textKey, 0u);

    // The group's scale doubles the badge about the group's centre; the hidden and
    // the clear images draw nothing; the list's rows show only inside the viewport.
    ASSERT_EQ(items.size(), 18u);
    // The 18 items are nine panel parts, six label copies, the badge and two rows. The group's
    // centre 200, 800 is 100, 400 on the screen, and the badge's side is 50 * 2 * 0.5 = 50.
    ExpectRect(items[15].rect, {100 - 25, 400 - 25, 50, 50}, "badge");
    // The list is centred 200 left of the right edge and 500 up, with side 400: reference x 680 to
    // 1080 and y 300 to 700, halved.
    const Rect viewport{340, 150, 200, 200};
    ExpectRect(items[16].rect, {390, 250, 100, 100}, "the first row");
    ExpectRect(items[16].clip, viewport, "the first row's clip");
    // The row keeps its full rectangle, y 100 to 200, though the viewport begins at 150. The cut
    // is left to the clip that travels with the item.
    ExpectRect(items[17].rect, {390, 100, 100, 100}, "the row half out of view");
    ExpectRect(items[17].clip, viewport, "its clip");
}

TEST_F(UiLayoutTest, APressFindsTheTopmostRaycastTargetUnderIt) {
    // The high canvas comes first in the file and is still on top.
    assets.Write(
        "scenes/Main.json",
        R"({"objects": [)" +
            UiObject("High", "", R"({"type": "Canvas", "sortingOrder": 5})",
                     UiObject("Badge", At(0, 0, 150, 150, 100, 100), R"({"type": "Image"})")) +
            ", " +
            UiObject("Low", "", R"({"type": "Canvas"})",
                     UiObject("Back", Stretch, R"({"type": "Image"})") + ", " +
                         UiObject("Under", At(0, 0, 500, 500, 400, 400), R"({"type": "Image"})") + ", " +
                         UiObject("Over", At(0, 0, 600, 600, 400, 400), R"({"type": "Image"})",
                                  UiObject("Label", Stretch, R"({"type": "Text", "text": "x"})") + ", " +
                                      UiObject("Link", At(0, 0, 50, 50, 100, 100),
                                               R"({"type": "Text", "text": "y", "raycastTarget": true})")) +
                         ", " +
                         UiObject("Glass", At(0, 0, 1000, 1000, 300, 300),
                                  R"({"type": "Image", "raycastTarget": false})") +
                         ", " +
                         UiObject("Hidden", At(0, 0, 1000, 1000, 300, 300), R"({"type": "Image"})")
                             .insert(1, R"("active": false, )") +
                         ", " +
                         UiObject("List", At(0, 0, 500, 1500, 400, 200), R"({"type": "ScrollRect"})",
                                  UiObject("Viewport", Stretch, "",
                                           UiObject("Content", Stretch, "",
                                                    UiObject("Row", At(0.5f, 1, 0, 0, 400, 300),
                                                             R"({"type": "Image"})"))))) +
            "]}");
    StartEngine();
    Load("Main");
    // The hit is a name, with "nothing" standing for a null result.
    struct Case {
        Vector2 reference; // a point in reference pixels
        const char* hit;
    };
    // Under covers 300 to 700 and Over 400 to 800 on both axes, so 650 lies in both and the later
    // sibling wins. Link covers 400 to 500, inside Over. The viewport ends at y 1600 while Row
    // reaches 1750, so 1550 hits the row and 1700 falls through to Back.
    const Case cases[] = {
        {{150, 150}, "Badge"},  {{350, 350}, "Under"},
        {{650, 650}, "Over"},   {{760, 760}, "Over"},  // the plain label passes the press to what is under it
        {{450, 450}, "Link"},                          // a text that asks to be a target is one
        {{1000, 1000}, "Back"},                        // glass is no target and hidden is not there
        {{500, 1550}, "Row"},   {{500, 1700}, "Back"}, // the row goes on above the viewport, where it cannot
                                                       // be hit
    };
    for (const Case& c : cases) {
        // Raycast takes screen pixels, hence the half.
        GameObject* hit = engine->core().ui().Raycast(c.reference * 0.5f);
        EXPECT_EQ(hit ? hit->name : "nothing", c.hit) << c.reference.x << ", " << c.reference.y;
    }
}

// A layout is skipped while nothing it reads has changed: each write here must
// count as a change, or the press would land where things were (and, with the
// engine's checks on, the skipped layout's check names the object).
TEST_F(UiLayoutTest, APressFindsWhatEachKindOfWriteLeftOnTheScreen) {
    // A and B share one place, so which of them is hit depends on sibling order alone. Inner has
    // no offsets of its own and follows Group.
    assets.Write("scenes/Main.json",
                 CanvasScene(UiObject("Back", Stretch, R"({"type": "Image"})") + ", " +
                             UiObject("A", At(0, 0, 300, 300, 200, 200), R"({"type": "Image"})") + ", " +
                             UiObject("B", At(0, 0, 300, 300, 200, 200), R"({"type": "Image"})") + ", " +
                             UiObject("Off", At(0, 0, 800, 800, 200, 200), R"({"type": "Image"})")
                                 .insert(1, R"("active": false, )") +
                             ", " +
                             UiObject("Group", At(0, 0, 300, 1500, 200, 200), "",
                                      UiObject("Inner", Stretch, R"({"type": "Image"})"))));
    StartEngine();
    Load("Main");
    UiWorld& ui = engine->core().ui();
    // As the loader and the driver's set reach a field: by its registered name.
    auto field = [](Component* c, const char* name) {
        // Gives the field's raw address, so a write through it passes no setter that could report
        // the change. The caller must cast to the field's exact type.
        return ComponentRegistry::Instance().Find(*c)->FindField(name)->address(c);
    };
    struct Step {
        const char* write;
        std::function<void()> apply;
        Vector2 reference; // where the press lands, in reference pixels
        const char* hit;
    };
    // The steps build on one another, so their order matters: each starts from the scene the
    // earlier ones left. For example, B goes below Back in the third step, and A leaves 300, 300
    // in the fourth, which is why Back is hit there.
    const Step steps[] = {
        {"nothing yet", [] {}, {300, 300}, "B"},
        // Nothing in the child changed, but it moves with its parent.
        {"a parent's rectangle",
         [&] {
             // Inner is the one expected at the new place, although only its parent is written to.
             Get<RectTransform>("Canvas/Group")->SetAnchoredPosition({800, 1500});
         },
         {800, 1500},
         "Inner"},
        {"sibling order", [&] { Find("Canvas/B")->transform().SetSiblingIndex(0); }, {300, 300}, "A"},
        {"a rectangle field reached by name",
         [&] {
             *static_cast<Vector2*>(field(Get<RectTransform>("Canvas/A"), "anchoredPosition")) = {800, 300};
         },
         {300, 300},
         "Back"},
        {"activation", [&] { Find("Canvas/Off")->SetActive(true); }, {800, 800}, "Off"},
        {"raycastTarget reached by name",
         [&] { *static_cast<bool*>(field(Get<Image>("Canvas/Off"), "raycastTarget")) = false; },
         {800, 800},
         "Back"},
        {"local scale",
         [&] {
             // A was moved to 800, 300 three steps earlier; a scale of zero leaves it no area
             // there, so the press reaches Back.
             Find("Canvas/A")->transform().SetLocalScale({0, 0, 1});
         },
         {800, 300},
         "Back"},
        {"a setter",
         [&] {
             // B already lies below Back, so its lost size shows in the next step: with Back's
             // image disabled, a B of the old size would be hit at 300, 300.
             Get<RectTransform>("Canvas/B")->SetSizeDelta({0, 0});
         },
         {300, 300},
         "Back"},
        {"a graphic disabled", [&] { Get<Image>("Canvas/Back")->SetEnabled(false); }, {300, 300}, "nothing"},
        {"reparenting", [&] { Find("Canvas/A")->transform().SetParent(nullptr); }, {800, 300}, "nothing"},
    };
    for (const Step& step : steps) {
        step.apply();
        // As a frame would: the behaviours write, the UI's step lays out.
        ui.Layout();
        GameObject* hit = ui.Raycast(step.reference * 0.5f);
        EXPECT_EQ(hit ? hit->name : "nothing", step.hit) << step.write;
        // And again with no write between: the kept layout answers the same.
        hit = ui.Raycast(step.reference * 0.5f);
        // Nothing was written since the last layout, so this is the case in which the layout may
        // be skipped.
        ui.Layout();
        EXPECT_EQ(hit ? hit->name : "nothing", step.hit) << step.write << ", kept";
    }
}

// 3.4e38 is just under the largest float, so doubling it gives infinity, and 2^31 is the first
// value past a 32-bit int.
TEST_F(UiLayoutTest, ValuesFarPastTheScreenReachTheScreenLayerClampedAndShowOnlyWhatIsInSight) {
    assets.Write("sprites/Round.png", PngHead(64, 64));
    assets.Write("sprites/Round.json", R"({"border": [20, 20, 20, 20]})");
    const std::string image = R"({"type": "Image"})", sliced = R"({"type": "Image", "sprite": "Round",
                              "imageType": "Sliced"})",
                      text = R"({"type": "Text", "text": "far", "shadowColor": [0, 0, 0, 1],
                             "outlineColor": [0, 0, 0, 1]})";
    // canvasFields go into the Canvas component and objects become its children.
    struct Case {
        const char* what;
        std::string canvasFields, objects;
        Rect shown; // what the quads cover of the 540x960 screen; an empty one: nothing
    };
    const Rect nothing{0, 0, 0, 0}, screen{0, 0, 540, 960};
    // In the overflow case the left edge is 100 * 0.5 = 50 and the height 100 * 2 * 0.5 = 100. The
    // right edge is past any float, so the image must fill the rest of the screen: 540 - 50 = 490.
    const Case cases[] = {
        {"a position past the int range", "",
         UiObject("Far", R"("anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                            "anchoredPosition": [-3.4e38, -44], "sizeDelta": [330, 100])",
                  image) +
             ", " + UiObject("FarText", R"("anchoredPosition": [3.4e38, 3.4e38])", text),
         nothing},
        {"a size past the int range", "", UiObject("Far", R"("sizeDelta": [3.4e38, 3.4e38])", image), screen},
        {"an edge that overflows to infinity",
         "",
         UiObject("Far", R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                            "anchoredPosition": [100, 0], "sizeDelta": [3.4e38, 100])",
                  image)
             .insert(1, R"("scale": [2, 2, 1], )"),
         {50, 0, 490, 100}},
        {"a local scale of 2^31", "",
         R"({"name": "Far", "scale": [2147483648, 2147483648, 1], "components": [{"type": "RectTransform"}],
             "children": [)" +
             UiObject("Big", At(0.5f, 0.5f, 10, 10, 100, 100), sliced) + ", " +
             UiObject("Label", At(0.5f, 0.5f, -10, -10, 100, 100), text) + "]}",
         screen},
        {"a scale whose pivot is at infinity, which makes NaN", "",
         R"({"name": "Far", "scale": [2, 2, 1], "components": [{"type": "RectTransform",
             "anchoredPosition": [3.4e38, 3.4e38]}, )" +
             image + "], \"children\": [" + UiObject("Label", Stretch, text) + "]}",
         nothing},
        {"a canvas scale of 2^31", R"("referenceResolution": [2.5145595e-7, 4.4703484e-7])",
         UiObject("Far", At(0.5f, 0.5f, 0, 0, 100, 100), sliced) + ", " +
             UiObject("Label", At(0.5f, 0.5f, 0, 0, 100, 100), text),
         screen},
        {"a canvas scale that is NaN", R"("referenceResolution": [1e-45, 1e-45])",
         UiObject("Far", Stretch, image) + ", " + UiObject("Label", Stretch, text), nothing},
        {"a viewport past the int range", "",
         UiObject("Far", R"("sizeDelta": [3.4e38, 3.4e38])", R"({"type": "ScrollRect"})",
                  UiObject("Viewport", Stretch, "",
                           UiObject("Content", Stretch, "",
                                    UiObject("Row", Stretch, image) + ", " +
                                        UiObject("Label", At(0.5f, 0.5f, 0, 0, 100, 100), text)))),
         screen},
    };
    StartEngine();
    for (const Case& c : cases) {
        // Each case overwrites the same scene file and loads it again, in one running engine.
        assets.Write("scenes/Far.json", CanvasScene(c.objects, c.canvasFields));
        Load("Far");
        std::vector<Item> items;
        detail::BackendHooks hooks;
        hooks.draw = [&](const detail::DrawList& l) { items = l.screen; };
        engine->core().AttachBackend(std::move(hooks));
        backend->Step();

        // Every edge a backend may turn into an int is within the builder's range.
        const float limit = detail::ScreenBuilder::PixelLimit;
        // Written as what must hold and negated by the caller: a comparison with NaN is false, so
        // a NaN edge counts as out of range. A size may reach twice the limit, the distance from
        // one clamped edge to the other.
        const auto inRange = [limit](float lo, float size) {
            return std::abs(lo) <= limit && size >= 0 && size <= 2 * limit;
        };
        const auto out = [&](const Item& i) {
            // The rectangle {0, 0, -1, -1} marks an item without a clip. Its negative size would
            // fail the range check, so it has to be left out.
            const bool clipped = !(i.clip == Rect{0, 0, -1, -1});
            return !inRange(i.rect.x, i.rect.width) || !inRange(i.rect.y, i.rect.height) ||
                   (clipped && (!inRange(i.clip.x, i.clip.width) || !inRange(i.clip.y, i.clip.height))) ||
                   i.fontSize < 1 || i.fontSize > limit;
        };
        const std::vector<Item>::const_iterator bad = std::find_if(items.begin(), items.end(), out);
        // The message is built only when the check fails, so bad is not dereferenced when it is
        // the end iterator.
        EXPECT_TRUE(bad == items.end())
            << c.what << ": item " << bad - items.begin() << " at " << bad->rect.x << ", " << bad->rect.y
            << ", " << bad->rect.width << ", " << bad->rect.height << ", clip width " << bad->clip.width;
        // Clamped edges keep in place what is in sight.
        float x0 = 540, y0 = 960, x1 = 0, y1 = 0;
        // Gathers the box around the visible quads. It starts inside out, left at 540 and right at
        // 0, so that the first visible quad sets all four edges.
        for (const Item& i : items) {
            // The expected rectangles speak of quads only; texts take part in the range check
            // above but not here.
            if (i.kind != Item::Kind::Quad) continue;
            const float left = std::max(i.rect.x, 0.f), bottom = std::max(i.rect.y, 0.f);
            const float right = std::min(i.rect.x + i.rect.width, 540.f);
            const float top = std::min(i.rect.y + i.rect.height, 960.f);
            // A quad with no area on the screen must not stretch the box.
            if (right <= left || top <= bottom) continue;
            x0 = std::min(x0, left), y0 = std::min(y0, bottom), x1 = std::max(x1, right),
            y1 = std::max(y1, top);
        }
        // If no quad was visible the box is still inside out, and the empty rectangle is compared
        // instead.
        ExpectRect(x1 > x0 ? Rect{x0, y0, x1 - x0, y1 - y0} : nothing, c.shown, c.what);
        // A tap aims at a point, or says the object is not on the screen.
        Vector2 at;
        std::string error;
        // Either answer is accepted, since some of these objects are out of sight. The point is
        // checked only when the call says it found one.
        const bool aimed = engine->core().ui().ScreenPointOf("Canvas/Far", at, error);
        EXPECT_TRUE(!aimed || (std::isfinite(at.x) && std::isfinite(at.y))) << c.what;
    }
}

TEST_F(UiLayoutTest, ABadUiFieldFailsTheLoadNamingFileObjectAndField) {
    assets.Write("sprites/Bad.png", PngHead(16, 16));
    // Three numbers where a border needs four.
    assets.Write("sprites/Bad.json", R"({"border": [10, 10, 10]})");
    assets.Write("sprites/Wide.png", PngHead(16, 16));
    // Left and right come to 10 + 10 = 20, more than the picture's 16; bottom and top are zero, so
    // only the width is at fault.
    assets.Write("sprites/Wide.json", R"({"border": [10, 0, 10, 0]})");
    struct Case {
        const char* components;
        const char* error;
    };
    // Each error is a fragment to be found in the message, so it may stop early, as the alignment
    // case does after the first allowed name.
    const Case cases[] = {
        {R"({"type": "Image", "imageType": "Tiled"})",
         "Canvas/Thing: Image.imageType: expected one of Simple, Sliced"},
        {R"({"type": "Image", "sprite": "Bad"})",
         "sprites/Bad.json: border: expected [left, bottom, right, top]"},
        {R"({"type": "Image", "sprite": "Wide"})", "sprites/Wide.json: border: wider than the picture"},
        {R"({"type": "Text", "alignment": "Middle"})",
         "Canvas/Thing: Text.alignment: expected one of UpperLeft"},
        {R"({"type": "Text", "fontSize": 1.5})",
         "Canvas/Thing: Text.fontSize: expected a 32-bit integer, got 1.5"},
        {R"({"type": "Canvas", "sortingOrder": "top"})",
         "Canvas/Thing: Canvas.sortingOrder: expected a 32-bit integer"},
        {R"({"type": "Button", "onClick": [{"target": "Nowhere", "method": "A.B"}]})",
         "Canvas/Thing: Button.onClick: [0]: target: no object at path \"Nowhere\""},
        {R"({"type": "Button", "interactable": "yes"})",
         "Canvas/Thing: Button.interactable: expected true or false"},
        {R"({"type": "ScrollRect", "content": "EventSystem"})",
         "Canvas/Thing: ScrollRect.content: the object at \"EventSystem\" has no component of the field's "
         "type"},
        {R"({"type": "EventSystem", "dragThreshold": [1]})",
         "Canvas/Thing: EventSystem.dragThreshold: expected a number"},
    };
    // One engine serves all the cases, so a refused load must leave it able to try the next scene.
    StartEngine();
    for (const Case& c : cases) {
        assets.Write("scenes/Bad.json", CanvasScene(UiObject("Thing", "", c.components)));
        std::string error;
        EXPECT_FALSE(engine->LoadSceneNow("Bad", error)) << c.components;
        // The scene's file must be named even when the fault lies in another one: the Wide case
        // needs both Bad.json and sprites/Wide.json in its message.
        EXPECT_NE(error.find("Bad.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

} // namespace
