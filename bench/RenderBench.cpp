// Frame time of the window backend with a crowd: soldier-sized meshes, half of
// them idle and half running, seen by the home scene's camera at the phone's
// portrait size; and of the home scene itself, whose interface of panels and
// texts covers the picture one and a half times over, at the phone's size
// and at twice it. One iteration is one frame, ticked, drawn and finished.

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

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace zg {
namespace {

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
        s->transform().SetPosition({(static_cast<float>(i % columns) - columns / 2.f) * 0.45f, 0.9f,
                                    static_cast<float>(i / columns) * 0.45f - 4.f});
        s->transform().SetLocalScale({0.35f, 0.45f, 0.35f});
        MeshRenderer* r = s->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material()->color = i % 3 ? Color{0.2f, 0.4f, 0.9f, 1} : Color{0.9f, 0.3f, 0.2f, 1};
        Animator* a = s->AddComponent<Animator>();
        a->states.resize(1);
        a->states[0].motion = i % 2 ? AnimatorMotion::Run : AnimatorMotion::Idle;
    }
    backend->Step(3);
    for (auto _ : state)
        backend->Step(1);
    state.counters["instances"] = backend->instances();
    state.counters["drawCalls"] = backend->drawCalls();
    state.SetLabel(backend->rendererName());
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
BENCHMARK_CAPTURE(BM_RenderCrowd, cubes, PrimitiveMesh::Cube)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

BENCHMARK(BM_RenderHome)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
} // namespace zg
