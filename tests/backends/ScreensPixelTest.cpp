// The real scenes drawn offscreen at the phone's 540 x 960: the privacy
// notice's long text stays inside its place on the card, and every label of
// the result screens inside its button and clear of its icon, in both
// languages.

#include "backends/sdl/SdlBackend.h"

#include "game/Scripts/GameComponents.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace zg {
namespace {

// Finds text in a drawn scene by its colour. Each test loads a scene into an engine with an
// offscreen window, steps it, paints one label in a colour nothing else has, draws again and
// compares the coloured pixels with the screen rectangles of the UI objects. Pixel rows run from
// the top and rectangles from the bottom, so y is flipped on reading. Find looks up a path below a
// root named Canvas; when there is none it records a failure and returns null.
GameObject* Find(Engine& engine, const std::string& path) {
    for (GameObject* root : engine.activeScene().GetRootGameObjects())
        if (root->name == "Canvas")
            if (Transform* t = root->transform().Find(path)) return &t->gameObject();
    ADD_FAILURE() << "no Canvas/" << path;
    return nullptr;
}

// Shared edges count as contained, so a rectangle contains itself.
bool Contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The comparisons are strict: rectangles that only touch do not overlap, so the text's place may
// end exactly where a button begins.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(ScreensPixelTest, TheNoticeTextFitsItsPlaceOnTheCardAtPhoneSize) {
    // Has to be set before SdlBackend::Create starts SDL's video, which picks its driver then.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    RegisterAllComponents();
    for (const SystemLanguage language : {SystemLanguage::Chinese, SystemLanguage::English}) {
        // Lives for one pass of the loop, since each language has to meet the notice as a first
        // start does.
        test::ScopedStore store;
        // Set before the engine is made and the scene loaded, so that the scene starts up in this
        // language.
        Application::SetSystemLanguage(language);
        Engine engine(EngineConfig{test::AssetsDir(), 9});
        SdlOptions o;
        o.visible = false, o.sound = false;
        std::string error;
        std::unique_ptr<SdlBackend> window = SdlBackend::Create(engine, o, error);
        ASSERT_TRUE(window) << error;
        ASSERT_TRUE(engine.LoadSceneNow("GameGuard", error)) << error;
        window->Step(3);
        GameObject* content = Find(engine, "GameUI/Privacy/Window/Content");
        ASSERT_NE(content, nullptr);
        ASSERT_TRUE(content->activeInHierarchy()) << "a first start shows the notice";
        // Pure red, which nothing else on the screen is, so every glyph can be found.
        content->GetComponent<Text>()->color = {1, 0, 0, 1};
        // The new colour reaches the pixels only with another drawn frame.
        window->Step(1);

        const Rect place = content->GetComponent<RectTransform>()->screenRect();
        const Rect card = Find(engine, "GameUI/Privacy/Window")->GetComponent<RectTransform>()->screenRect();
        EXPECT_TRUE(Contains(card, place));
        for (const char* below : {"GameUI/Privacy/Window/Link", "GameUI/Privacy/Agree"})
            EXPECT_FALSE(Overlap(place, Find(engine, below)->GetComponent<RectTransform>()->screenRect()))
                << below;

        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(window->ReadPixels(rgba, w, h));
        ASSERT_EQ(w, 540);
        ASSERT_EQ(h, 960);
        // lowest starts at the picture's height, so the first pixel found inside replaces it.
        int inside = 0, outside = 0, lowest = h;
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(row) * w + x) * 4];
                // Leaves some room for glyph edges blended with the card; fainter edge pixels
                // enter neither count.
                if (!(p[0] > 150 && p[1] < 110 && p[2] < 110)) continue;
                // The pixel's centre, with y from the bottom: row 0 of 960 becomes 959.5.
                const float y = static_cast<float>(h - 1 - row) + 0.5f, px = static_cast<float>(x) + 0.5f;
                const bool in = px >= place.x && px <= place.x + place.width && y >= place.y &&
                                y <= place.y + place.height;
                (in ? inside : outside) += 1;
                if (in) lowest = std::min(lowest, static_cast<int>(y));
            }
        const char* name = language == SystemLanguage::Chinese ? "Chinese" : "English";
        EXPECT_GT(inside, 2000) << name << ": the notice is drawn";
        EXPECT_EQ(outside, 0) << name << ": no glyph leaves its place";
        // With y pointing up, the last line of text must reach below three quarters of the place's
        // height; a single line at the top would stay above that.
        EXPECT_LT(lowest, place.y + place.height * 0.75f) << name << ": it takes several lines";
    }
}

// The pixels of the last frame drawn in pure magenta, which nothing in the
// scenes is: (x, y) from the bottom left, as screen rectangles are.
std::vector<Vector2> MagentaPixels(SdlBackend& window) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::vector<Vector2> out;
    // A failed read gives an empty list, which then fails the caller's check that the label is
    // drawn.
    if (!window.ReadPixels(rgba, w, h)) return out;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(row) * w + x) * 4];
            if (p[0] > 200 && p[1] < 60 && p[2] > 200)
                out.push_back({static_cast<float>(x) + 0.5f, static_cast<float>(h - 1 - row) + 0.5f});
        }
    return out;
}

bool Inside(const Rect& r, Vector2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

TEST(ScreensPixelTest, TheResultScreensLabelsStayOnTheirButtonsClearOfTheirIcons) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    RegisterAllComponents();
    for (const SystemLanguage language : {SystemLanguage::Chinese, SystemLanguage::English}) {
        test::ScopedStore store;
        // Past the first start's notice, which would cover the result screens.
        PlayerPrefs::SetInt("PrivacyPolicy", 1);
        Application::SetSystemLanguage(language);
        Engine engine(EngineConfig{test::AssetsDir(), 9});
        SdlOptions o;
        o.visible = false, o.sound = false;
        std::string error;
        std::unique_ptr<SdlBackend> window = SdlBackend::Create(engine, o, error);
        ASSERT_TRUE(window) << error;
        ASSERT_TRUE(engine.LoadSceneNow("GameMission", error)) << error;
        window->Step(3);
        for (const char* panel : {"GameUI/GameWin", "GameUI/GameFail"}) {
            GameObject* shown = Find(engine, panel);
            ASSERT_NE(shown, nullptr);
            // Switched on by hand, with no game played to reach it, and off again after its
            // buttons, so that only one result panel is up at a time.
            shown->SetActive(true);
            for (const char* button : {"Restart", "Main"}) {
                const std::string at = std::string(panel) + "/" + button;
                SCOPED_TRACE(at + (language == SystemLanguage::Chinese ? " in Chinese" : " in English"));
                Text* label = Find(engine, at + "/Text")->GetComponent<Text>();
                // Kept to be put back after the check, so that only one label is magenta at a
                // time; the glyphs of another button would count as off this one.
                const Color was = label->color;
                label->color = {1, 0, 1, 1};
                window->Step(1);
                const Rect plate = Find(engine, at)->GetComponent<RectTransform>()->screenRect();
                const Rect icon = Find(engine, at + "/Icon")->GetComponent<RectTransform>()->screenRect();
                // on counts the pixels on the button but not on its icon, off all the others, so a
                // glyph that runs into the icon fails just like one that leaves the button.
                int on = 0, off = 0;
                for (const Vector2 p : MagentaPixels(*window))
                    (Inside(plate, p) && !Inside(icon, p) ? on : off) += 1;
                EXPECT_GT(on, 200) << "the label is drawn";
                EXPECT_EQ(off, 0) << "no glyph leaves the button or meets the icon";
                label->color = was;
            }
            shown->SetActive(false);
        }
    }
}

} // namespace
} // namespace zg
