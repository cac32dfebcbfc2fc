// The window backend without a window: SDL's offscreen video driver gives a real
// OpenGL context, so these tests read back the very pixels a player would see.

#include "backends/sdl/SdlBackend.h"

#include "game/Effects/BrightnessSaturationAndContrast.h"
#include "game/Scripts/GameComponents.h"

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/AudioClip.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/Time.h"
#include "engine/internal/EngineCore.h"
#include "support/TestSupport.h"

#include "SdlAudio.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Under the sanitizers: Mesa's driver keeps a few allocations of its one-time
// start-up and is unloaded at exit, and its frames have no frame pointers, so
// no suppression can name them. Leak checking stays on in the other programs;
// the address checks stay on here.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace zg {
namespace {

// Alpha is left out, as no check here looks at it.
struct Pixel {
    int r, g, b;
};

// Each test gets its own engine with a new scene and opens the window itself, because the options
// differ. The usual path is Open, MakeCamera, some objects, then Frame for the picture and At for
// single pixels of it. The camera stands at z = -5 and looks along +z, so an object at the origin
// appears in the middle of the picture.
class SdlBackendTest : public ::testing::Test {
protected:
    // With 128 rows, one unit at a distance of five covers about 22 pixels. The pixel offsets in
    // the tests rest on this, so another height or camera distance means working them out again.
    static constexpr int W = 96, H = 128;

    void SetUp() override {
        // SDL reads the variable when its video starts, so it is set before any test opens a
        // window.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        RegisterAllComponents();
        engine = std::make_unique<Engine>(EngineConfig{test::AssetsDir(), 3});
        engine->NewScene("Test");
    }
    void TearDown() override {
        // The backend goes first because it was created on the engine and refers to it.
        backend.reset();
        engine.reset();
    }
    void Open(bool visible = false, bool sound = false, bool pauseOnBlur = true,
              std::string placeFolder = "") {
        SdlOptions o;
        o.width = W, o.height = H, o.visible = visible, o.sound = sound, o.pauseOnBlur = pauseOnBlur;
        o.placeFolder = std::move(placeFolder);
        std::string error;
        // The assignment creates the new window before it destroys the old one, so a test that
        // opens a second time resets backend first.
        backend = SdlBackend::Create(*engine, o, error);
        ASSERT_TRUE(backend) << error;
    }
    // A square picture of its own size, silent; batched, or every mesh an instance.
    void OpenSquare(int size, bool batched = true) {
        SdlOptions o;
        o.width = o.height = size;
        o.sound = false;
        o.batchFarMeshes = batched;
        std::string error;
        backend = SdlBackend::Create(*engine, o, error);
        ASSERT_TRUE(backend) << error;
    }
    GameObject* MakeCamera() {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        // Five units back from the origin, the distance used in the pixel sums of these tests.
        cam->transform().SetPosition({0, 0, -5});
        Camera* c = cam->AddComponent<Camera>();
        // A blue of 0.2 is read back as 0.2 * 255 = 51, with no red or green. Tests tell
        // background from object by these values.
        c->backgroundColor = {0.f, 0.f, 0.2f, 1.f};
        return cam;
    }
    GameObject* MakeCube(Vector3 at, Color color) {
        GameObject* cube = GameObject::Create("Cube");
        cube->transform().SetPosition(at);
        MeshRenderer* r = cube->AddComponent<MeshRenderer>();
        r->material()->color = color;
        return cube;
    }
    // Draws one frame and reads it back. Fits only windows made by Open: the size is checked
    // against W and H, and At finds its pixels with W. Tests with a square or wide window read
    // their pixels themselves.
    std::vector<uint8_t> Frame() {
        backend->Step(1);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(backend->ReadPixels(rgba, w, h));
        EXPECT_EQ(w, W);
        EXPECT_EQ(h, H);
        return rgba;
    }
    // x from the left, y from the top.
    static Pixel At(const std::vector<uint8_t>& rgba, int x, int y) {
        // Four bytes a pixel, rows from the top: x = 2, y = 1 starts at byte (96 + 2) * 4 = 392.
        size_t i = (static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    BrightnessSaturationAndContrast* AddEffect(GameObject* camera, bool b, float bv, bool s, float sv, bool c,
                                               float cv) {
        // Fields before Awake, as a scene load sets them.
        camera->SetActive(false);
        auto* e = camera->AddComponent<BrightnessSaturationAndContrast>();
        std::string error;
        e->briSatConShader = static_cast<const Shader*>(
            engine->assets().Load(AssetKind::Shader, "BrightnessSaturationAndContrast", error));
        EXPECT_NE(e->briSatConShader, nullptr) << error;
        e->useBrightness = b, e->brightness = bv;
        e->useSaturation = s, e->saturation = sv;
        e->useContrast = c, e->contrast = cv;
        camera->SetActive(true);
        return e;
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlBackend> backend;
};

TEST_F(SdlBackendTest, ARedCubeIsRedAtTheCentreOverTheCameraBackground) {
    Open();
    MakeCamera();
    MakeCube({0, 0, 0}, {1, 0, 0, 1});
    std::vector<uint8_t> img = Frame();
    Pixel centre = At(img, W / 2, H / 2);
    EXPECT_GT(centre.r, 120);
    EXPECT_LT(centre.g, 8);
    EXPECT_LT(centre.b, 8);
    // The cube reaches only about 12 pixels from the centre, so this corner shows plain
    // background.
    Pixel corner = At(img, 1, 1);
    EXPECT_EQ(corner.r, 0);
    EXPECT_EQ(corner.g, 0);
    EXPECT_NEAR(corner.b, 51, 1);
}

TEST_F(SdlBackendTest, SceneAxesLandWhereALeftHandedCameraSeesThem) {
    Open();
    MakeCamera();
    // Right of the camera is +x, up is +y; a cube behind the camera is not drawn.
    MakeCube({1.5f, 0, 0}, {0, 1, 0, 1});
    MakeCube({0, 1.5f, 0}, {0, 0, 1, 1});
    MakeCube({0, 0, -10}, {1, 1, 1, 1});
    std::vector<uint8_t> img = Frame();
    // The mean position of the pixels in which one channel is strong and the other two are weak,
    // or (-1, -1) when there are none. The background's blue of 51 stays below the limit of 100,
    // and a white pixel fails the test for weak neighbours, so neither shifts the mean.
    auto Where = [&](int channel) {
        long sx = 0, sy = 0, n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                Pixel p = At(img, x, y);
                int v[3] = {p.r, p.g, p.b};
                if (v[channel] > 100 && v[(channel + 1) % 3] < 30 && v[(channel + 2) % 3] < 30)
                    sx += x, sy += y, ++n;
            }
        return n ? std::pair<double, double>{double(sx) / double(n), double(sy) / double(n)}
                 : std::pair<double, double>{-1, -1};
    };
    auto [gx, gy] = Where(1);
    // 1.5 units are about 33 pixels, which puts the green cube near column 81, well past the limit
    // of 57.6.
    EXPECT_GT(gx, W * 0.6) << "+x is to the right";
    EXPECT_NEAR(gy, H / 2.0, 3);
    auto [bx, by] = Where(2);
    EXPECT_NEAR(bx, W / 2.0, 3);
    // Rows count from the top, so up means a smaller number: about 64 - 33 = 31, against a limit
    // of 51.2.
    EXPECT_LT(by, H * 0.4) << "+y is up";
    // The count is what shows the culling, since Where does not look for the white cube at all.
    EXPECT_EQ(backend->instances(), 2) << "the cube behind the camera is culled";
}

TEST_F(SdlBackendTest, TheImageEffectChangesThePictureAsItsSwitchesSay) {
    struct Case {
        const char* what;
        bool b;
        float bv;
        bool s;
        float sv;
        bool c;
        float cv;
    };
    Open();
    GameObject* camera = MakeCamera();
    MakeCube({0, 0, 0}, {1, 0, 0, 1});
    const std::vector<uint8_t> plain = Frame();
    // The drawn red is measured, because the grey case needs the red the effect really received
    // and not the material's full 1.
    const Pixel red = At(plain, W / 2, H / 2);
    // The last case sets every value to 0 with every switch off. A value used in spite of its
    // switch would turn the picture black or grey.
    for (const Case& k :
         {Case{"grey", false, 1, true, 0, false, 1}, Case{"black", true, 0, false, 1, false, 1},
          Case{"flat", false, 1, false, 1, true, 0}, Case{"unchanged", false, 0, false, 0, false, 0}}) {
        BrightnessSaturationAndContrast* e = AddEffect(camera, k.b, k.bv, k.s, k.sv, k.c, k.cv);
        const std::vector<uint8_t> img = Frame();
        Pixel p = At(img, W / 2, H / 2);
        const std::string what = k.what;
        if (what == "grey") {
            EXPECT_NEAR(p.r, p.g, 1);
            EXPECT_NEAR(p.g, p.b, 1);
            // For a drawn red of 200, say, grey would be 0.2125 * 200 = 42.5 in all three
            // channels.
            EXPECT_NEAR(p.r, 0.2125 * red.r, 2) << "the red's own luminance";
        } else if (what == "black") {
            EXPECT_EQ(p.r + p.g + p.b, 0);
        } else if (what == "flat") {
            // Contrast 0: every pixel is mid grey, the background too.
            for (Pixel q : {p, At(img, 1, 1)}) {
                // Mid grey is 0.5 * 255 = 127.5, so the tolerance of 1 accepts rounding either
                // way.
                EXPECT_NEAR(q.r, 128, 1);
                EXPECT_NEAR(q.b, 128, 1);
            }
        } else {
            EXPECT_TRUE(e->enabled());
            EXPECT_TRUE(img == plain) << "every switch off: the picture passes through as it was";
        }
        Destroy(e);
        // One frame between the cases, so that the removed effect is gone before the next one is
        // added to the same camera.
        backend->Step(1);
    }
}

TEST_F(SdlBackendTest, IdleAndRunningSoldiersMoveDifferently) {
    Open();
    MakeCamera();
    // Tall, narrow and near the camera, so that the centre column crosses its top edge and a small
    // bob moves that edge by whole pixels.
    GameObject* soldier = MakeCube({0, -0.5f, -2}, {1, 1, 0, 1});
    soldier->transform().SetLocalScale({0.6f, 1.6f, 0.6f});
    Animator* a = soldier->AddComponent<Animator>();
    a->states.resize(2);
    a->states[0].when = "run", a->states[0].motion = AnimatorMotion::Run;
    a->states[1].when = "", a->states[1].motion = AnimatorMotion::Idle;
    // Top of the soldier's picture over a second: a runner bobs far more than an idler sways.
    auto TopTravel = [&] {
        // lo and hi start crossed, so the first frame that shows the soldier sets both. Each frame
        // adds only the first yellow pixel from the top of the centre column; the limit on blue
        // keeps the background out. A soldier never seen gives 0 - 128 = -128, which fails the
        // runner's check.
        int lo = H, hi = 0;
        for (int f = 0; f < 60; ++f) {
            std::vector<uint8_t> img = Frame();
            for (int y = 0; y < H; ++y)
                if (At(img, W / 2, y).r > 60 && At(img, W / 2, y).b < 30) {
                    lo = std::min(lo, y), hi = std::max(hi, y);
                    break;
                }
        }
        return hi - lo;
    };
    int idle = TopTravel();
    // The same soldier is measured again with only this parameter changed, so any difference in
    // travel comes from the animation.
    a->SetBool("run", true);
    int run = TopTravel();
    EXPECT_LE(idle, 2);
    EXPECT_GE(run, 4);
    EXPECT_GT(run, idle + 1);
}

TEST_F(SdlBackendTest, AFarCrowdLooksTheSameBatchedAndCulledAsDrawnOneByOne) {
    constexpr int Size = 256;
    GameObject* camera = MakeCamera();
    camera->transform().SetPosition({0, 5, -10});
    camera->transform().SetRotation(Math::Euler({18.f, 0.f, 0.f}));
    // Rows of little soldiers going off into the distance, some of them mirrored.
    for (int row = 0; row < 40; ++row)
        for (int column = -20; column < 20; ++column) {
            const Vector3 at{0.7f * static_cast<float>(column), 0, 0.7f * static_cast<float>(row)};
            // A negative scale on one axis turns the winding of the triangles round. Some bodies
            // and packs get one so that the batched path has to handle it in a real picture; in
            // row 0 these are columns -14, -7, 0, 7 and 14.
            const float mirror = (row * 40 + column) % 7 == 0 ? -1.f : 1.f;
            GameObject* body = MakeCube(at + Vector3{0, 0.4f, 0}, {0.2f, 0.5f, 0.2f, 1});
            body->transform().SetLocalScale({0.4f * mirror, 0.8f, 0.3f});
            GameObject* head = MakeCube(at + Vector3{0, 0.95f, 0}, {0.9f, 0.7f, 0.6f, 1});
            head->transform().SetLocalScale({0.3f, 0.3f, 0.3f});
            head->GetComponent<MeshRenderer>()->mesh = PrimitiveMesh::Sphere;
            GameObject* pack = MakeCube(at + Vector3{0, 0.5f, 0.2f}, {0.4f, 0.3f, 0.1f, 1});
            pack->transform().SetLocalScale({0.3f, 0.2f, 0.15f * mirror});
            pack->GetComponent<MeshRenderer>()->mesh = PrimitiveMesh::Capsule;
        }
    // Draws the same scene in a window of its own and gives back the picture and the instance
    // count. Only the window is replaced between the two calls, and nothing in the scene moves, so
    // the number of frames drawn makes no difference to what should be seen.
    const auto draw = [&](bool batched, int frames, int& instances) {
        OpenSquare(Size, batched);
        std::vector<uint8_t> rgba;
        // The assertion inside OpenSquare leaves only OpenSquare, so a failed window has to be
        // caught here before it is used.
        if (!backend) return rgba;
        // Every frame drawn: from the second on, the last one's depth leaves out what it hid.
        backend->Step(frames, true);
        int w = 0, h = 0;
        EXPECT_TRUE(backend->ReadPixels(rgba, w, h));
        instances = backend->instances();
        // Closed here so that the next call does not create its window while this one is still
        // open.
        backend.reset();
        return rgba;
    };
    int oneByOne = 0, batched = 0;
    const std::vector<uint8_t> plain = draw(false, 1, oneByOne);
    // Three frames, as the first has no earlier depth to test against.
    const std::vector<uint8_t> culled = draw(true, 3, batched);
    ASSERT_EQ(plain.size(), culled.size());
    EXPECT_LT(batched, oneByOne * 3 / 4) << "the rows behind the first hide much of themselves";
    // The same picture, but for the odd edge pixel the CPU's rounding puts on the other side.
    int differ = 0;
    // Steps over whole pixels of four bytes and compares the three colours. The break counts a
    // pixel once, however many of its channels differ.
    for (size_t i = 0; i < plain.size(); i += 4)
        for (size_t k = 0; k < 3; ++k)
            if (std::abs(plain[i + k] - culled[i + k]) > 40) {
                ++differ;
                break;
            }
    // 256 * 256 / 500 allows 131 pixels, about 0.2 percent of the picture.
    EXPECT_LE(differ, Size * Size / 500) << "pixels that differ";
}

TEST_F(SdlBackendTest, AThingGoingAwayFastNeverHidesBehindItsOwnLastPicture) {
    OpenSquare(128);
    MakeCamera();
    // Enough of a far crowd that the frames keep their depth for the next.
    for (int i = 0; i < 2400; ++i) {
        // 40 columns by 60 rows: x runs from -6 to 5.7 and z from 20 to 79, all low in the picture
        // and farther off than the shot, so none of them covers it.
        GameObject* filler =
            MakeCube({-6.f + 0.3f * static_cast<float>(i % 40), -3.f, 20.f + static_cast<float>(i / 40)},
                     {0.2f, 0.6f, 0.2f, 1});
        filler->transform().SetLocalScale({0.2f, 0.2f, 0.2f});
    }
    // Straight ahead and going away, as a bullet fired into the distance: its
    // last picture covers all of where it is now.
    GameObject* shot = MakeCube({0, 0, 10}, {1, 0, 0, 1});
    for (int frame = 0; frame < 8; ++frame) {
        // Moved before each step by more than half its own length. At frame 1 its near face goes
        // from 9.5 to 10.1, so the whole face lies 0.6 behind the depth its own last picture left;
        // a test on that depth alone would call it hidden.
        shot->transform().SetPosition({0, 0, 10.f + 0.6f * static_cast<float>(frame)});
        backend->Step(1);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(backend->ReadPixels(rgba, w, h));
        // The fillers are mostly green, so only the shot can give a pixel with strong red and weak
        // green.
        int red = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            red += rgba[i] > 150 && rgba[i + 1] < 60;
        EXPECT_GT(red, 0) << "frame " << frame;
    }
}

TEST_F(SdlBackendTest, ASphereKeepsAWholeRoundOutlineNearAndFar) {
    // A bigger picture than the others': up close a sphere is over 100 pixels across.
    constexpr int Size = 256;
    OpenSquare(Size);
    MakeCamera();
    GameObject* ball = MakeCube({0, 0, 0}, {1, 1, 1, 1});
    ball->GetComponent<MeshRenderer>()->mesh = PrimitiveMesh::Sphere;
    struct Case {
        float scale;     // at 5 units: about 22 pixels of radius per unit
        float outlinePx; // how far the outline may stray from a circle
    };
    // Up close it must look round; far off it may show its sides, never a gap.
    for (const Case c : {Case{4.5f, 2.f}, Case{1.6f, 2.5f}, Case{0.5f, 2.f}, Case{0.2f, 1.5f}}) {
        ball->transform().SetLocalScale({c.scale, c.scale, c.scale});
        backend->Step(1);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(backend->ReadPixels(rgba, w, h));
        ASSERT_EQ(w, Size);
        // The ball is white and the background has no red at all, so the red byte alone tells them
        // apart.
        const auto lit = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * Size + x) * 4] > 40; };
        // Each row's lit run: one piece, no holes.
        std::vector<std::pair<int, int>> runs(Size, {-1, -1});
        int top = Size, bottom = -1;
        for (int y = 0; y < Size; ++y) {
            // Counts the lit pixels whose left neighbour is dark, that is, the starts of runs. A
            // hole in a row makes a second start, so two pieces are reported as a gap.
            int pieces = 0;
            for (int x = 0; x < Size; ++x)
                if (lit(x, y) && (x == 0 || !lit(x - 1, y))) {
                    ++pieces;
                    runs[y].first = x;
                }
            for (int x = Size - 1; x >= 0 && pieces; --x)
                if (lit(x, y)) {
                    runs[y].second = x;
                    break;
                }
            EXPECT_LE(pieces, 1) << "scale " << c.scale << ", row " << y;
            if (pieces) top = std::min(top, y), bottom = std::max(bottom, y);
        }
        // Stops here when nothing was lit: top would still be 256 and bottom -1, and no circle can
        // be worked out from them.
        ASSERT_LE(top, bottom) << "scale " << c.scale << ": nothing drawn";
        // How far each row's ends lie from the circle through the top and bottom.
        const float radius = static_cast<float>(bottom - top + 1) / 2.f;
        const float centreY = static_cast<float>(top) + radius;
        int left = Size, right = -1;
        for (int y = top; y <= bottom; ++y)
            if (runs[y].first >= 0)
                left = std::min(left, runs[y].first), right = std::max(right, runs[y].second);
        // The + 1 takes in the width of the last pixel: columns 20 to 29 are ten wide, with their
        // centre at 25.
        const float centreX = static_cast<float>(left + right + 1) / 2.f;
        float worst = 0.f;
        for (int y = top; y <= bottom; ++y) {
            if (runs[y].first < 0) continue;
            // Measured at the middle of the pixel row.
            const float dy = static_cast<float>(y) + 0.5f - centreY;
            // The left end is the first lit pixel's left side, the right end the last one's right
            // side, hence + 1. With a radius of 10, an end 6 across and 7.5 down from the centre
            // lies 9.6 away and so strays by 0.4.
            for (float x : {static_cast<float>(runs[y].first), static_cast<float>(runs[y].second + 1)})
                worst = std::max(worst, std::abs(std::hypot(x - centreX, dy) - radius));
        }
        EXPECT_LE(worst, c.outlinePx) << "scale " << c.scale << ", radius " << radius << " px";
    }
}

TEST_F(SdlBackendTest, ChineseAndLatinTextIsDrawn) {
    Open();
    MakeCamera();
    TextMesh* t = GameObject::Create("Label")->AddComponent<TextMesh>();
    // Mixes Chinese characters with digits, so both kinds have to be found and drawn in one
    // string.
    t->text = "金币 100";
    t->fontSize = 64;
    t->color = {1, 1, 1, 1};
    // Starts before the frame is drawn, so that a complaint about a missing font or glyph is
    // caught.
    LogCapture log;
    std::vector<uint8_t> img = Frame();
    // The first line is looked up only when the check fails, and then there is one.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
    int bright = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            bright += At(img, x, y).r > 200;
    EXPECT_GT(bright, 60) << "the glyphs cover some pixels";
    EXPECT_LT(bright, W * H / 4) << "and not the whole picture";
}

TEST_F(SdlBackendTest, ASpriteIsATexturedQuadOfItsPixelSize) {
    test::TestAssets assets;
    // 100 pixels at 100 a unit: one unit square, red with a transparent right half.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_Rect right{50, 0, 50, 100};
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    // IMG_SavePNG creates no folders, so the helper puts an empty file in place first and the
    // picture then overwrites it.
    assets.Write("sprites/Flag.png", "");
    ASSERT_EQ(IMG_SavePNG(s, (assets.Dir() + "/sprites/Flag.png").c_str()), 0);
    SDL_FreeSurface(s);
    // The fixture's engine reads the shared assets; it is dropped before another one is made on
    // the temporary folder.
    engine.reset();
    engine = std::make_unique<Engine>(EngineConfig{assets.Dir(), 3});
    engine->NewScene("Test");
    Open();
    MakeCamera();
    SpriteRenderer* r = GameObject::Create("Flag")->AddComponent<SpriteRenderer>();
    std::string error;
    r->sprite = static_cast<const Sprite*>(engine->assets().Load(AssetKind::Sprite, "Flag", error));
    ASSERT_NE(r->sprite, nullptr) << error;
    std::vector<uint8_t> img = Frame();
    // About 22 pixels a unit at this distance: red left of the centre, background right of it.
    EXPECT_GT(At(img, W / 2 - 6, H / 2).r, 200);
    // The sprite is about 22 pixels wide, 11 on each side of the centre, so 6 pixels out falls
    // inside each half. A red of 0 here means the background shows through the transparent part.
    EXPECT_EQ(At(img, W / 2 + 6, H / 2).r, 0);
    r->flipX = true;
    img = Frame();
    EXPECT_EQ(At(img, W / 2 - 6, H / 2).r, 0);
    EXPECT_GT(At(img, W / 2 + 6, H / 2).r, 200);
}

TEST_F(SdlBackendTest, PointerEventsReachInputWithTheOriginAtTheBottomLeft) {
    Open(true);
    MakeCamera();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10, e.button.y = 20;
    SDL_PushEvent(&e);
    // Run is used because Step leaves out the input. The short time is enough for a frame that
    // takes in the queued event.
    backend->Run(0.001);
    EXPECT_TRUE(Input::GetMouseButton(0));
    // SDL counts y from the top and the game from the bottom: 128 - 20 = 108.
    EXPECT_EQ(Input::mousePosition(), Vector2(10, H - 20));
    EXPECT_EQ(Input::touchCount(), 0);

    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10, e.button.y = 20;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 4;
    // SDL gives finger positions as fractions of the window from the top left, so this is pixel
    // (48, 32), or (48, 96) counted from the bottom.
    e.tfinger.x = 0.5f, e.tfinger.y = 0.25f;
    SDL_PushEvent(&e);
    backend->Run(0.001);
    // The mouse release and the finger's press were read together, so the finger has to take over
    // the button that the mouse let go.
    EXPECT_TRUE(Input::GetMouseButton(0)) << "a finger holds the pointer";
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::mousePosition(), Vector2(W * 0.5f, H * 0.75f));

    // Escape is a key for the game, and leaves nothing; the window's close button quits.
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    backend->Run(0.001);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(backend->quitRequested());
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    // The quit ends this at once; without it Run would have ten seconds to use up.
    backend->Run(10);
    EXPECT_TRUE(backend->quitRequested()) << "the close button quits";
}

TEST_F(SdlBackendTest, AWideWindowIsPillarboxedAndItsInputMappedIntoTheGamesScreen) {
    // 192 x 108: the game's screen is 61 x 108 (108 * 9 / 16, rounded), 65 pixels from the left.
    SdlOptions o;
    o.width = 192, o.height = 108, o.visible = true, o.sound = false, o.pillarbox = true;
    std::string error;
    backend = SdlBackend::Create(*engine, o, error);
    ASSERT_TRUE(backend) << error;
    MakeCamera();
    backend->Step(1);
    // The game is told the size of its own area and not of the window, so its layout stays
    // portrait.
    EXPECT_EQ(Input::screenSize(), Vector2(61, 108));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(backend->ReadPixels(rgba, w, h));
    ASSERT_EQ(w, 192) << "the picture is the whole window, bars and all";
    ASSERT_EQ(h, 108);
    const auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * 192 + static_cast<size_t>(x)) * 4;
        return Pixel{rgba[i], rgba[i + 1], rgba[i + 2]};
    };
    // 64 and 126 are the bar columns right next to the area, which covers 65 to 125; together with
    // the columns checked next they pin both edges to the pixel.
    for (int x : {0, 64, 126, 191})
        EXPECT_EQ(at(x, 54).b, 0) << "a black bar at " << x;
    for (int x : {65, 95, 125})
        EXPECT_EQ(at(x, 54).b, 51) << "the camera's background at " << x;

    const auto push = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x, e.button.y = y;
        SDL_PushEvent(&e);
    };
    // A press on a bar is nobody's, nor is its release.
    for (int x : {10, 180}) {
        push(SDL_MOUSEBUTTONDOWN, x, 50);
        backend->Run(0.001);
        // Press and release are sent in separate runs, so each is seen in a frame of its own and
        // neither can cover up the other.
        EXPECT_FALSE(Input::GetMouseButton(0)) << x;
        push(SDL_MOUSEBUTTONUP, x, 50);
        backend->Run(0.001);
        EXPECT_FALSE(Input::GetMouseButtonUp(0)) << x;
    }
    // The area's corners are the screen's: top left and bottom right.
    push(SDL_MOUSEBUTTONDOWN, 65, 0);
    backend->Run(0.001);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(0, 108));
    // 126 is 65 + 61 and 108 the full height: the far edges of the area, one past its last pixel,
    // which map to the full width and to 0.
    push(SDL_MOUSEBUTTONUP, 126, 108);
    backend->Run(0.001);
    EXPECT_EQ(Input::mousePosition(), Vector2(61, 0));

    // A finger down on a bar never becomes a touch, even moved onto the game.
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    // 0.05 * 192 = 9.6, a point on the left bar. The motion that follows takes the same finger to
    // column 96, inside the game.
    f.tfinger.x = 0.05f, f.tfinger.y = 0.5f;
    SDL_PushEvent(&f);
    f.type = SDL_FINGERMOTION;
    f.tfinger.x = 0.5f;
    SDL_PushEvent(&f);
    backend->Run(0.001);
    EXPECT_EQ(Input::touchCount(), 0);
    f.type = SDL_FINGERUP;
    SDL_PushEvent(&f);
    f.type = SDL_FINGERDOWN;
    // A new finger goes down at the very spot the first was moved to. This one counts, so what
    // decides is where a finger goes down and not where it moves later.
    f.tfinger.fingerId = 8;
    SDL_PushEvent(&f);
    backend->Run(0.001);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::mousePosition(), Vector2(96 - 65, 54)) << "the window's middle is the screen's";
}

TEST_F(SdlBackendTest, AMinimisedOrLeftWindowPassesNoGameTimeUntilItIsBack) {
    Open(true);
    MakeCamera();
    const auto windowEvent = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    struct Case {
        Uint8 away, back;
    };
    for (const Case c : {Case{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                         Case{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}}) {
        backend->Run(0.05);
        EXPECT_TRUE(backend->shown());
        windowEvent(c.away);
        // One short run so that the event is read. The time and the frame count are noted only
        // after it, as a frame may still have run before.
        backend->Run(0.001);
        EXPECT_FALSE(backend->shown());
        const double time = Time::time();
        const int64_t frames = backend->frames();
        // Longer than the 0.15 allowed after the return, so time spent away and added whole to the
        // game's clock would show up there.
        backend->Run(0.2);
        EXPECT_DOUBLE_EQ(Time::time(), time) << int(c.away);
        EXPECT_EQ(backend->frames(), frames);
        windowEvent(c.back);
        backend->Run(0.05);
        EXPECT_TRUE(backend->shown());
        // Some frame must have run since the return; otherwise the time check below would pass
        // without saying anything.
        EXPECT_GT(backend->frames(), frames);
        // The first frame back is timed from the last look while away, not from before it.
        EXPECT_LT(Time::time() - time, 0.15) << int(c.away);
    }
}

TEST_F(SdlBackendTest, WithoutPauseOnBlurAMinimisedOrLeftWindowRunsOn) {
    // The last argument turns pauseOnBlur off; the events are the same that stop the game in the
    // test before.
    Open(true, false, false);
    MakeCamera();
    for (const Uint8 away : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = away;
        SDL_PushEvent(&e);
        // No restoring event is sent between the rounds, so the second one runs with the window
        // both minimised and left.
        backend->Run(0.001);
        EXPECT_TRUE(backend->shown());
        const double time = Time::time();
        const int64_t frames = backend->frames();
        backend->Run(0.1);
        EXPECT_GT(Time::time(), time) << int(away);
        EXPECT_GT(backend->frames(), frames);
    }
}

TEST_F(SdlBackendTest, WithNoSoundDeviceTheDummyDriverPlaysAfterOneWarning) {
    // A name SDL does not know makes opening the sound fail on every machine, whether it has a
    // sound device or not.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Made before Open, because the warning comes while the window and its sound are set up.
    LogCapture log;
    Open(false, true);
    int warnings = 0;
    for (const LogCapture::Line& l : log.Lines())
        warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    // The hook is what AudioSource plays through, so a player must be in place even though the
    // first driver failed.
    ASSERT_NE(engine->core().hooks().audio, nullptr);
    AudioSource* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->clip = Resources::Load<AudioClip>("sounds/zombie_death");
    ASSERT_NE(source->clip, nullptr);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // Goes over the whole log again, so that the loading, playing and stopping above are covered
    // too.
    for (const LogCapture::Line& l : log.Lines())
        EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(SdlBackendTest, F11AndAltEnterSwitchFullscreenAndTheWindowsPlaceIsRememberedInTheDataDir) {
    test::TempDir data;
    // Queues the press and the release together, so one short run reads both and no key stays down
    // for the next step.
    const auto key = [](SDL_Keycode k, Uint16 mod) {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = k;
            e.key.keysym.mod = mod;
            SDL_PushEvent(&e);
        }
    };
    const auto full = [] {
        // The backend keeps its window to itself, so it is reached through the current GL context.
        // SDL's desktop fullscreen flag contains this bit as well, so either kind of fullscreen is
        // seen.
        return (SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN) != 0;
    };
    Open(true, false, true, data.Path());
    MakeCamera();
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    // Differs from the W and H asked for, so the checks can tell a remembered size from a default
    // one. It is set before going fullscreen, as this is the size that must survive.
    SDL_SetWindowSize(window, 120, 200);
    key(SDLK_F11, KMOD_NONE);
    backend->Run(0.001);
    EXPECT_TRUE(full()) << "F11";
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    key(SDLK_RETURN, KMOD_LALT);
    backend->Run(0.001);
    EXPECT_FALSE(full()) << "Alt+Enter";
    EXPECT_FALSE(Input::GetKey(KeyCode::Return)) << "Alt+Enter is the window's, not the game's";
    // The right Alt key has to work like the left one. This third switch also leaves the window
    // fullscreen for the closing that follows.
    key(SDLK_RETURN, KMOD_RALT);
    backend->Run(0.001);
    EXPECT_TRUE(full());
    // Closed while fullscreen, so what is stored must come from the earlier windowed size and not
    // from the size on screen now.
    backend.reset();

    // Remembered: the size it had outside fullscreen, and fullscreen.
    WindowPlace place;
    std::string why;
    ASSERT_TRUE(WindowPlace::Read(data.Path(), place, why)) << why;
    EXPECT_EQ(place.width, 120);
    EXPECT_EQ(place.height, 200);
    EXPECT_TRUE(place.fullscreen);
    // The options still ask for W by H in a window; the stored place has to win over them.
    Open(true, false, true, data.Path());
    EXPECT_TRUE(full());
    key(SDLK_F11, KMOD_NONE);
    backend->Run(0.001);
    EXPECT_FALSE(full());
    int w = 0, h = 0;
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
    // Leaving fullscreen in the new window returns to the size the old one stored, so the size is
    // kept along with the fullscreen state.
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 200);
    backend.reset();

    // A bad file: one warning, the size asked for.
    std::ofstream(data.Path() + "/window.json") << "{\"width\": 120";
    // The stream above is a temporary that closes at the end of its statement, so the cut-off text
    // is on disk before the window opens.
    LogCapture log;
    Open(true, false, true, data.Path());
    int warnings = 0;
    for (const LogCapture::Line& l : log.Lines())
        warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    // Closing stores the place again, which puts a readable file where the broken one was.
    backend.reset();
    EXPECT_TRUE(WindowPlace::Read(data.Path(), place, why)) << "replaced: " << why;
}

TEST_F(SdlBackendTest, ACrowdFiringAtOnceStartsAFewShotsAndNeverFillsTheMixer) {
    // SDL's dummy driver needs no device and still plays in real time, so voices end as they would
    // with a real one.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Open(false, true);
    // The hook is a general interface; the counters read below belong to SdlAudio.
    auto* audio = dynamic_cast<SdlAudio*>(engine->core().hooks().audio);
    ASSERT_NE(audio, nullptr);
    AudioSource* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    const AudioClip* shot = Resources::Load<AudioClip>("sounds/shot");
    ASSERT_NE(shot, nullptr);
    // Quiet enough that the headroom leaves the voice limit to decide.
    source->volume = 0.25f;
    for (int i = 0; i < 500; ++i)
        source->PlayOneShot(shot);
    EXPECT_EQ(audio->oneShotsStarted(), 1) << "one start a gap, however many fire";
    // Together with the one start this makes 500: each request is either started or counted as
    // dropped, and none waits in a queue.
    EXPECT_EQ(audio->oneShotsDropped(), 499);
    // 300 milliseconds of steady fire, long enough for many gaps to pass. No frames run here, so
    // Update is called by hand.
    const Uint64 until = SDL_GetTicks64() + 300;
    while (SDL_GetTicks64() < until) {
        audio->Update();
        for (int i = 0; i < 500; ++i)
            source->PlayOneShot(shot);
        SDL_Delay(5);
    }
    // Called with -1, Mix_AllocateChannels changes nothing and returns the number of channels
    // there are.
    EXPECT_LE(Mix_AllocateChannels(-1), SdlAudio::kMaxChannels);
    int playing = 0;
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
        playing += Mix_Playing(c) != 0;
    EXPECT_LE(playing, VoiceLimiter::Limits{}.voicesPerClip);
    // More were started in all than may sound at once: the limit holds back the shots sounding
    // together, not the total.
    EXPECT_GT(audio->oneShotsStarted(), VoiceLimiter::Limits{}.voicesPerClip);
    // Muted, nothing starts at all.
    const int started = audio->oneShotsStarted();
    AudioListener::volume = 0.f;
    // Gives the gap since the last start time to pass, so that the mute and not the gap is what
    // stops this shot.
    SDL_Delay(60);
    audio->Update();
    source->PlayOneShot(shot);
    EXPECT_EQ(audio->oneShotsStarted(), started);
    // The volume is static and the driver variable belongs to the process, so both are put back
    // for the tests that follow.
    AudioListener::volume = 1.f;
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
} // namespace zg
