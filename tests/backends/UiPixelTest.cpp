// The user interface as the window draws it, read back through SDL's offscreen
// driver: panels, sliced sprites and wrapped Chinese text where the layout
// puts them, over the 3D picture and its image effect.

#include "backends/common/LineBreaker.h"
#include "backends/sdl/SdlBackend.h"

#include "game/Effects/BrightnessSaturationAndContrast.h"
#include "game/Scripts/GameComponents.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/MonoBehaviour.h"
#include "engine/Shader.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zg {
namespace {

// Drives a real engine and SDL backend over a throwaway asset folder, draws frames offscreen and
// checks single pixels of what comes back. A test writes its sprites or shaders into the folder,
// calls Start to build the canvas scene, adds any camera, cube or effect, then takes a picture
// with Frame and looks into it with At. Asset files have to be in place before the engine loads
// them, and the fixture keeps folder, engine and backend alive together for the length of a test.
// The last test needs none of this and runs the line breaker alone with a made-up character width.
struct Pixel {
    int r, g, b;
};

class UiPixelTest : public ::testing::Test {
protected:
    // One reference pixel is one screen pixel: the canvas's resolution is the window's.
    static constexpr int W = 96, H = 128;

    void SetUp() override {
        // SDL reads this variable when its video starts, so it must be set before Start creates
        // the backend; the 1 overrides a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        RegisterAllComponents();
    }
    void TearDown() override {
        // The backend was created on a reference to the engine, so it has to go first.
        backend.reset();
        engine.reset();
    }
    // Loads a scene of one canvas holding the objects given as JSON.
    void Start(const std::string& objects) {
        // The objects are pasted straight into the children array: several are joined by commas by
        // the caller, and an empty string leaves a canvas with no children.
        assets.Write("scenes/Ui.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas",
            "referenceResolution": [96, 128]}], "children": [)" +
                                           objects + "]}]}");
        engine = std::make_unique<Engine>(EngineConfig{assets.Dir(), 3});
        SdlOptions o;
        o.width = W, o.height = H, o.visible = false, o.sound = false;
        std::string error;
        backend = SdlBackend::Create(*engine, o, error);
        ASSERT_TRUE(backend) << error;
        ASSERT_TRUE(engine->LoadSceneNow("Ui", error)) << error;
    }
    std::vector<uint8_t> Frame() {
        // Each call advances the engine one step before reading, so two calls give two successive
        // pictures, not the same one twice.
        backend->Step(1);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        // An EXPECT, because the ASSERT macros return without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(backend->ReadPixels(rgba, w, h));
        return rgba;
    }
    // x from the left, y from the bottom, as the layout counts.
    static Pixel At(const std::vector<uint8_t>& rgba, int x, int y) {
        // The rows come top first, so y is flipped: (4, 4) lies in row 128 - 1 - 4 = 123, at byte
        // (123 * 96 + 4) * 4 = 47248. Nothing is range-checked; x must stay within 0 to 95 and y
        // within 0 to 127.
        const size_t i = (static_cast<size_t>(H - 1 - y) * W + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // A UI object at a rectangle of the canvas (x, y its lower left corner).
    static std::string Object(const std::string& name, int x, int y, int w, int h,
                              const std::string& component) {
        // With both anchors and the pivot at zero, anchoredPosition is the lower left corner
        // itself and sizeDelta the plain size. The component's JSON is appended as it is, after
        // the RectTransform.
        return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
            "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
               std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) +
               ", " + std::to_string(h) + "]}, " + component + "]}";
    }

    test::TestAssets assets;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlBackend> backend;
};

TEST_F(UiPixelTest, AFlatPanelAndSlicedSpritesAreDrawnWhereTheLayoutSays) {
    // 24 pixels: an 8-pixel red frame with its corner pixels cut away, around green.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 24, 24, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_Rect middle{8, 8, 8, 8};
    SDL_FillRect(s, &middle, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    // SDL_FillRect writes pixels without blending, so a fill with alpha 0 really cuts the corners
    // out instead of leaving the red.
    for (SDL_Rect corner :
         {SDL_Rect{0, 0, 2, 2}, SDL_Rect{22, 0, 2, 2}, SDL_Rect{0, 22, 2, 2}, SDL_Rect{22, 22, 2, 2}})
        SDL_FillRect(s, &corner, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    // The empty file brings the sprites folder into being; IMG_SavePNG then overwrites it and
    // would fail without the folder.
    assets.Write("sprites/Frame.png", "");
    ASSERT_EQ(IMG_SavePNG(s, (assets.Dir() + "/sprites/Frame.png").c_str()), 0);
    SDL_FreeSurface(s);
    assets.Write("sprites/Frame.json", R"({"border": [8, 8, 8, 8]})");
    const std::string sliced = R"({"type": "Image", "sprite": "Frame", "imageType": "Sliced"})";
    Start(Object("Panel", 4, 4, 30, 30, R"({"type": "Image", "color": [0, 0, 1, 1]})") + ", " +
          Object("Tall", 50, 10, 40, 100, sliced) + ", " + Object("Small", 4, 60, 20, 20, sliced));
    const std::vector<uint8_t> img = Frame();

    struct Case {
        const char* what;
        int x, y;
        Pixel want;
    };
    const Pixel black{0, 0, 0}, blue{0, 0, 255}, red{255, 0, 0}, green{0, 255, 0};
    // The probes sit on either side of an edge. The panel covers 4 to 33, so 33 is blue and 34
    // black. The tall frame starts at x 50 with an unstretched 8-pixel border: 57 is its last red
    // column, 62 already green. Were the whole sprite stretched to 40 wide, the border would be
    // about 13 pixels and 62 would be red. The small frame keeps 8 + 4 + 8 of its 20 pixels, which
    // leaves green only from 12 to 15 across.
    const Case cases[] = {
        {"panel, lower left", 4, 4, blue},      {"panel, upper right", 33, 33, blue},
        {"left of the panel", 3, 20, black},    {"above the panel", 20, 34, black},
        {"tall frame, left edge", 51, 60, red}, {"tall frame, inner left edge", 57, 60, red},
        {"tall middle", 62, 60, green},         {"tall middle, high up", 70, 95, green},
        {"tall frame, top", 70, 102, red},      {"tall frame, cut corner", 50, 10, black},
        {"small frame, left", 5, 70, red},      {"small middle", 13, 70, green},
        {"small frame, top edge", 13, 79, red}, {"right of the small frame", 24, 70, black},
    };
    for (const Case& c : cases) {
        const Pixel p = At(img, c.x, c.y);
        EXPECT_NEAR(p.r, c.want.r, 8) << c.what;
        EXPECT_NEAR(p.g, c.want.g, 8) << c.what;
        EXPECT_NEAR(p.b, c.want.b, 8) << c.what;
    }
}

TEST_F(UiPixelTest, ChineseTextWrapsBetweenCharactersAndStaysInsideItsRectangle) {
    const int x0 = 18, y0 = 14, w = 60, h = 100;
    Start(Object("Label", x0, y0, w, h,
                 R"({"type": "Text", "text": "世界末日到来，阻挡僵尸入侵，保护最后的家园！", "fontSize": 12,
                     "alignment": "UpperLeft", "color": [1, 1, 1, 1]})"));
    const std::vector<uint8_t> img = Frame();
    // Starting top below and bottom above the picture lets the first lit pixel set both; with no
    // text at all the difference is negative and the line count check fails too.
    int inside = 0, outside = 0, top = -1, bottom = H;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // White text on black makes red enough to tell a glyph; the threshold passes over the
            // faintest smoothed edge pixels.
            if (At(img, x, y).r < 40) continue;
            const bool in = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
            (in ? inside : outside) += 1;
            top = std::max(top, y), bottom = std::min(bottom, y);
        }
    EXPECT_GT(inside, 100) << "the glyphs are drawn";
    EXPECT_EQ(outside, 0) << "no glyph leaves the rectangle";
    // More than 36 rows between the lowest and highest lit pixel can't come from three lines of
    // 12. With glyphs as wide as the font size, five fit in 60 pixels, so the 22 characters need
    // at least five lines.
    EXPECT_GT(top - bottom, 3 * 12) << "the text takes several lines";
    EXPECT_GE(top, y0 + h - 12) << "from the top of its rectangle";
}

TEST_F(UiPixelTest, TheInterfaceIsDrawnOverThe3DPictureAfterItsImageEffect) {
    std::ifstream shader(test::AssetsDir() + "/shaders/BrightnessSaturationAndContrast.frag");
    std::stringstream text;
    text << shader.rdbuf();
    // The engine loads from the temporary folder, so the real shader has to be copied there under
    // the same name.
    assets.Write("shaders/BrightnessSaturationAndContrast.frag", text.str());
    Start(Object("Panel", 44, 60, 8, 8, R"({"type": "Image", "color": [0, 1, 0, 1]})"));
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().SetPosition({0, 0, -5});
    camera->AddComponent<Camera>()->backgroundColor = {0, 0, 0.2f, 1};
    GameObject::Create("Cube")->AddComponent<MeshRenderer>()->material()->color = {1, 0, 0, 1};
    // Saturation 0 turns the picture grey; the interface drawn after it keeps its colour.
    camera->SetActive(false);
    // The effect is added while its camera is inactive and gets its shader and settings before
    // SetActive(true), so whatever it does on waking finds them set.
    auto* effect = camera->AddComponent<BrightnessSaturationAndContrast>();
    std::string error;
    effect->briSatConShader = static_cast<const Shader*>(
        engine->assets().Load(AssetKind::Shader, "BrightnessSaturationAndContrast", error));
    ASSERT_NE(effect->briSatConShader, nullptr) << error;
    effect->useSaturation = true, effect->saturation = 0;
    camera->SetActive(true);
    const std::vector<uint8_t> img = Frame();
    // The panel covers rows 60 to 67, so row 71 shows the cube just above it. The background has
    // no red, and equal red and green there mean the red cube has lost its colour.
    const Pixel panel = At(img, 48, 64), cube = At(img, 48, 71);
    EXPECT_LT(panel.r, 8);
    EXPECT_GT(panel.g, 247);
    EXPECT_GT(cube.r, 20) << "the cube is there, above the panel";
    EXPECT_NEAR(cube.r, cube.g, 2) << "and grey";
}

TEST_F(UiPixelTest, BelowRenderScaleOneThe3DIsDrawnSmallerAndStretchedUnderAnInterfaceThatStaysSharp) {
    std::ifstream shader(test::AssetsDir() + "/shaders/BrightnessSaturationAndContrast.frag");
    std::stringstream text;
    text << shader.rdbuf();
    assets.Write("shaders/BrightnessSaturationAndContrast.frag", text.str());
    // A one-pixel line of the interface across the cube's middle.
    Start(Object("Line", 47, 20, 1, 90, R"({"type": "Image", "color": [0, 1, 0, 1]})"));
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().SetPosition({0, 0, -5});
    camera->AddComponent<Camera>()->backgroundColor = {0, 0, 0.2f, 1};
    GameObject::Create("Cube")->AddComponent<MeshRenderer>()->material()->color = {1, 0, 0, 1};
    // Pixels of the row through the cube that are neither background nor cube: its edges' blur.
    const auto blurred = [](const std::vector<uint8_t>& img) {
        // Row 64 is halfway up the picture. The green limit leaves out the interface line at x 47,
        // red above 12 leaves out the background and red below 100 the cube's face.
        int n = 0;
        for (int x = 0; x < W; ++x)
            if (const Pixel p = At(img, x, 64); p.g < 8 && p.r > 12 && p.r < 100) ++n;
        return n;
    };
    const auto sharpLine = [](const std::vector<uint8_t>& img) {
        // The line must be full green with clean neighbours at three heights; at 64 it crosses the
        // cube, where a stretched interface would bleed sideways.
        for (int y : {40, 64, 90})
            if (At(img, 47, y).g < 250 || At(img, 46, y).g > 4 || At(img, 48, y).g > 4) return false;
        return true;
    };
    // Kept to the end of the test, where the picture at scale 1 is compared with it.
    const std::vector<uint8_t> full = Frame();
    EXPECT_LE(blurred(full), 2);
    EXPECT_TRUE(sharpLine(full));

    // A quarter of 96 x 128 is 24 x 32, so each pixel of the 3D picture is spread over four of the
    // window each way. That widens the cube's edges from at most two blurred pixels in the row to
    // four or more.
    backend->SetRenderScale(0.25f);
    EXPECT_FLOAT_EQ(backend->renderScale(), 0.25f);
    const std::vector<uint8_t> quarter = Frame();
    int w = 0, h = 0;
    std::vector<uint8_t> ignored;
    // No step comes between, so this reads the size of the quarter-scale picture just drawn.
    ASSERT_TRUE(backend->ReadPixels(ignored, w, h));
    EXPECT_EQ(w, W) << "the picture keeps the window's size";
    EXPECT_EQ(h, H);
    EXPECT_GE(blurred(quarter), 4) << "a quarter of the pixels each way, stretched with linear filtering";
    EXPECT_GT(At(quarter, 40, 64).r, 100) << "the cube is still in the middle";
    EXPECT_TRUE(sharpLine(quarter)) << "the interface is drawn at full size";

    // The image effect works on the smaller picture and still reaches the window.
    camera->SetActive(false);
    auto* effect = camera->AddComponent<BrightnessSaturationAndContrast>();
    std::string error;
    effect->briSatConShader = static_cast<const Shader*>(
        engine->assets().Load(AssetKind::Shader, "BrightnessSaturationAndContrast", error));
    ASSERT_NE(effect->briSatConShader, nullptr) << error;
    effect->useSaturation = true, effect->saturation = 0;
    camera->SetActive(true);
    const Pixel grey = At(Frame(), 40, 64);
    EXPECT_GT(grey.r, 20);
    EXPECT_NEAR(grey.r, grey.g, 2);
    // The destroyed effect gets a whole step to leave before the picture is compared with the
    // first one.
    Destroy(effect);
    backend->Step(1);

    backend->SetRenderScale(1.f);
    // Compares all 49152 bytes, which works because nothing in the scene moves between steps.
    // EXPECT_TRUE keeps a failure from printing both pictures.
    EXPECT_TRUE(Frame() == full) << "back at 1 the picture is as it was";
}

// An effect whose material turns brightness on and never gives it a value.
class UnsetBrightness final : public MonoBehaviour {
public:
    Material material;
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
        Graphics::Blit(source, destination, &material);
    }
};

TEST_F(UiPixelTest, AnEffectPropertyNoMaterialSetsTakesTheShadersDefaultNotZero) {
    const std::string file = "/shaders/BrightnessSaturationAndContrast.frag";
    // Creates the shaders folder, since copy_file makes no directories.
    assets.Write("shaders/.keep", "");
    std::filesystem::copy_file(test::AssetsDir() + file, assets.Dir() + file);
    Start("");
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().SetPosition({0, 0, -5});
    camera->AddComponent<Camera>()->backgroundColor = {0, 0, 0.2f, 1};
    GameObject::Create("Cube")->AddComponent<MeshRenderer>()->material()->color = {1, 0, 0, 1};
    // Taken before the effect exists, as the reference for the picture drawn through it.
    const Pixel before = At(Frame(), 48, 64);
    auto* effect = camera->AddComponent<UnsetBrightness>();
    std::string error;
    effect->material.SetShader(static_cast<const Shader*>(
        engine->assets().Load(AssetKind::Shader, "BrightnessSaturationAndContrast", error)));
    ASSERT_NE(effect->material.shader(), nullptr) << error;
    // Only the keyword is set. The brightness value is left out on purpose, so the shader's branch
    // has to run on the default read from its file.
    effect->material.EnableKeyword("_BRIGHTNESS_ON");
    const Pixel after = At(Frame(), 48, 64);
    // Without this check a missing cube would let the comparisons below pass on two equally empty
    // pixels.
    EXPECT_GT(before.r, 100) << "the cube is there";
    // Brightness 1, the file's default: the picture is as it was, not black.
    EXPECT_EQ(after.r, before.r);
    EXPECT_EQ(after.g, before.g);
    EXPECT_EQ(after.b, before.b);
}

TEST(LineBreakerTest, BreaksAtSpacesAndBetweenChineseCharactersButNotBeforeClosingPunctuation) {
    // Every character is 10 pixels wide, so a line of 50 holds five.
    const LineBreaker::Measure measure = [](std::string_view s) {
        // Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx:
        // "第3关" is 7 bytes but 3 characters, so 30 pixels.
        int n = 0;
        for (unsigned char c : s)
            n += (c & 0xc0) != 0x80;
        return 10 * n;
    };
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    // A line may fill the width exactly: "ok go" is 50 pixels and stays whole, and the space at a
    // break is dropped. In the comma case five characters fit, but the sixth is the comma, so the
    // break moves back one and 到 goes down with it. Width 0 sets no limit, leaving only the
    // newlines to break, and two newlines in a row keep an empty line.
    const std::vector<Case> cases = {
        {"play the game", 50, {"play", "the", "game"}},
        {"ok go now", 50, {"ok go", "now"}},
        {"世界末日到来了", 50, {"世界末日到", "来了"}},
        {"世界末日到，来了", 50, {"世界末日", "到，来了"}}, // the comma stays with the character before it
        {"金币 1000 coins", 50, {"金币", "1000", "coins"}},
        {"Level 第3关", 50, {"Level", "第3关"}},
        {"unbreakable", 50, {"unbre", "akabl", "e"}}, // a word wider than the line breaks anywhere
        {"two\nlines", 0, {"two", "lines"}},
        {"a b\n\nc", 100, {"a b", "", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineBreaker::Break(c.text, c.width, measure), c.lines) << c.text;
}

} // namespace
} // namespace zg
