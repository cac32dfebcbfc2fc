// Frame time of the window backend with a crowd: soldier-sized meshes, half of
// them idle and half running, seen by the home scene's camera at the phone's
// portrait size; of the far crowd's stream and occlusion test alone, the
// main thread's share of a squad of 10,000 seen from behind its back row; and
// of the home scene itself, whose interface of panels and
// texts covers the picture one and a half times over, at the phone's size
// and at twice it. One iteration is one frame, ticked, drawn and finished.

#include "backends/common/DynamicBatch.h"
#include "backends/common/LastFrameOcclusion.h"
#include "backends/common/PrimitiveMeshes.h"
#include "backends/sdl/SdlBackend.h"

#include "game/Scripts/GameComponents.h"

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/PlayerPrefs.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/internal/EngineCore.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zg {
namespace {

// Everything is built anew on each call, and the benchmark library may call this several times
// while it settles on an iteration count. The backend is declared after the engine, so it is
// destroyed first, while the engine it was created with still exists.
void BM_RenderCrowd(benchmark::State& state, PrimitiveMesh mesh) {
    const int count = static_cast<int>(state.range(0));
    RegisterAllComponents();
    Engine engine(EngineConfig{ZG_ASSETS_DIR, 1});
    engine.NewScene("Crowd");
    SdlOptions o;
    o.visible = false;
    o.sound = false;
    o.offscreenFallback = true;
    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::Create(engine, o, error);
    if (!backend) {
        // Without a backend the case is reported as an error, and the return keeps the null
        // pointer from being used below.
        state.SkipWithError(error.c_str());
        return;
    }
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 14, -12});
    cam->transform().SetEulerAngles({45, 0, 0});
    cam->AddComponent<Camera>();
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetLocalScale({2, 1, 3});
    ground->AddComponent<MeshRenderer>()->mesh = PrimitiveMesh::Plane;
    GameObject::Create("Sun")->AddComponent<Light>();
    // A block of soldiers that fills the portrait view.
    const int columns = static_cast<int>(std::ceil(std::sqrt(count * 0.5)));
    for (int i = 0; i < count; ++i) {
        GameObject* s = GameObject::Create("Soldier");
        // Row-major grid, centred on x to within half a step: 500 soldiers give 16 columns, so x
        // runs from -3.6 to 3.15 and z from -4 to 9.95 over 32 rows, the last one partly filled.
        s->transform().SetPosition({(static_cast<float>(i % columns) - columns / 2.f) * 0.45f, 0.9f,
                                    static_cast<float>(i / columns) * 0.45f - 4.f});
        s->transform().SetLocalScale({0.35f, 0.45f, 0.35f});
        MeshRenderer* r = s->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material()->color = i % 3 ? Color{0.2f, 0.4f, 0.9f, 1} : Color{0.9f, 0.3f, 0.2f, 1};
        Animator* a = s->AddComponent<Animator>();
        // The state has to exist before it is indexed on the next line.
        a->states.resize(1);
        a->states[0].motion = i % 2 ? AnimatorMotion::Run : AnimatorMotion::Idle;
    }
    // Three frames run untimed, so the cost of the first ones stays out of the result.
    backend->Step(3);
    for (auto _ : state)
        backend->Step(1);
    state.counters["instances"] = backend->instances();
    state.counters["drawCalls"] = backend->drawCalls();
    state.SetLabel(backend->rendererName());
}

// The far crowd's CPU side without GL: 10,000 soldiers of a body, a head and
// a cap, 540 x 960, seen from behind the back row, with a last frame's depth
// made by laying every part's outline down nearest first. One iteration is
// one frame's occlusion tests and stream.
void BM_FarCrowdStream(benchmark::State& state) {
    using namespace gl;
    constexpr int Width = 540, Height = 960;
    struct Part {
        size_t shape;
        glm::mat4 model, mvp;
        glm::vec3 lo, hi;
        float depth;
    };
    const glm::mat4 view = glm::inverse(
        glm::rotate(glm::translate(glm::mat4(1.f), {0, 3.5f, -3}), glm::radians(14.f), {1, 0, 0}));
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(60.f), 540.f / 960.f, 0.3f, 200.f);
    const float pixelsPerUnit = 0.5f * Height * proj[1][1];
    DynamicBatch batch;
    std::vector<MeshData> shapes;
    const PrimitiveMesh kinds[] = {PrimitiveMesh::Capsule, PrimitiveMesh::Sphere, PrimitiveMesh::Cube};
    for (PrimitiveMesh kind : kinds)
        for (int level = 0; level < DetailLevels; ++level) {
            shapes.push_back(BuildPrimitive(kind, static_cast<Detail>(level)));
            batch.SetShape(shapes.size() - 1, shapes.back());
        }
    std::vector<Part> parts;
    for (int row = 0; row < 100; ++row)
        for (int column = 0; column < 100; ++column) {
            const glm::vec3 at{(static_cast<float>(column) - 50.f) * 0.6f, 0.f,
                               static_cast<float>(row) * 0.6f};
            const std::pair<glm::vec3, glm::vec3> poses[] = {{{0, 0.9f, 0}, {0.35f, 0.45f, 0.35f}},
                                                             {{0, 1.55f, 0}, {0.3f, 0.3f, 0.3f}},
                                                             {{0, 1.75f, 0}, {0.3f, 0.1f, 0.3f}}};
            // The renderer leaves out what lies beyond the sides of the picture.
            if (std::abs(at.x) > 0.35f * (at.z + 3.f) + 1.f) continue;
            for (size_t k = 0; k < 3; ++k) {
                const glm::mat4 model =
                    glm::scale(glm::translate(glm::mat4(1.f), at + poses[k].first), poses[k].second);
                const float depth = (view * model[3]).z;
                if (depth < 1.f) continue;
                const float pixels = 0.5f * poses[k].second.x * pixelsPerUnit / depth;
                const int level = pixels < 6.f ? 3 : pixels < 16.f ? 2 : 1;
                const size_t shape = k * DetailLevels + static_cast<size_t>(level);
                parts.push_back({shape, model, proj * view * model, shapes[shape].boundsMin,
                                 shapes[shape].boundsMax, depth});
            }
        }
    // The last frame's depth: each part's outline at its centre's depth, the nearest kept.
    std::vector<float> picture(static_cast<size_t>(Width * Height), 1.f);
    for (const Part& p : parts) {
        glm::vec2 lo{INFINITY}, hi{-INFINITY};
        for (int i = 0; i < 8; ++i) {
            const glm::vec4 c = p.mvp * glm::vec4(i & 1 ? p.hi.x : p.lo.x, i & 2 ? p.hi.y : p.lo.y,
                                                  i & 4 ? p.hi.z : p.lo.z, 1.f);
            const glm::vec2 s = (glm::vec2(c) / c.w + 1.f) * 0.5f * glm::vec2(Width, Height);
            lo = glm::min(lo, s), hi = glm::max(hi, s);
        }
        const float window = 0.5f * (proj[2][2] + proj[3][2] / p.depth) + 0.5f;
        for (int y = std::max(static_cast<int>(lo.y), 0); y < std::min(static_cast<int>(hi.y), Height); ++y)
            for (int x = std::max(static_cast<int>(lo.x), 0); x < std::min(static_cast<int>(hi.x), Width);
                 ++x) {
                float& d = picture[static_cast<size_t>(y * Width + x)];
                d = std::min(d, window);
            }
    }
    const LastFrameOcclusion::Camera camera{view, proj, Width, Height, false};
    LastFrameOcclusion occlusion;
    size_t hidden = 0;
    for (auto _ : state) {
        occlusion.Capture(camera) = picture;
        occlusion.Begin(camera);
        batch.Begin(Width, Height);
        hidden = 0;
        for (const Part& p : parts) {
            if (occlusion.Hidden(p.mvp, p.lo, p.hi)) {
                ++hidden;
                continue;
            }
            batch.Add(p.shape, p.mvp, p.model, {0.2f, 0.5f, 0.2f, 1.f});
        }
        benchmark::DoNotOptimize(batch.indices());
    }
    state.counters["parts"] = static_cast<double>(parts.size());
    state.counters["hidden"] = static_cast<double>(hidden);
    state.counters["triangles"] = static_cast<double>(batch.indexCount() / 3);
}

void BM_RenderHome(benchmark::State& state) {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / "zguard-render-bench-XXXXXX").string();
    std::string dir = pattern;
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no folder for the store");
        return;
    }
    PlayerPrefs::Open(dir);
    // Answered, or the notice would cover the screen.
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    RegisterAllComponents();
    {
        Engine engine(EngineConfig{ZG_ASSETS_DIR, 1});
        SdlOptions o;
        o.width = static_cast<int>(state.range(0));
        o.height = o.width * 16 / 9;
        o.visible = false;
        o.sound = false;
        o.offscreenFallback = true;
        o.rememberedSize = false;
        std::string error;
        std::unique_ptr<SdlBackend> backend = SdlBackend::Create(engine, o, error);
        if (!backend || !engine.LoadSceneNow("GameGuard", error)) {
            state.SkipWithError(error.c_str());
        } else {
            backend->Step(60); // zombies on the field, every label's picture made
            for (auto _ : state)
                backend->Step(1);
            state.counters["drawCalls"] = backend->drawCalls();
            state.SetLabel(backend->rendererName());
        }
    }
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}

BENCHMARK_CAPTURE(BM_RenderCrowd, capsules, PrimitiveMesh::Capsule)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
// Same count as the larger capsule case, so the two differ only in the mesh.
BENCHMARK_CAPTURE(BM_RenderCrowd, cubes, PrimitiveMesh::Cube)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

BENCHMARK(BM_FarCrowdStream)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK(BM_RenderHome)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
} // namespace zg
