// What a spawn costs: one zombie prefab (a collider, an animator, a health bar
// and a dozen body parts) instantiated into the running scene, and destroyed
// again at the end of the frame so the scene stays the same size.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "game/Scripts/GameComponents.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

void BM_InstantiateZombie(benchmark::State& state) {
    zg::RegisterAllComponents();
    zg::Engine engine(zg::EngineConfig{ZG_ASSETS_DIR, 3});
    zg::HeadlessBackend backend(engine);
    engine.NewScene("Bench");
    std::string error;
    const zg::Prefab* prefab = engine.assets().LoadPrefab("zombie_walker", error);
    if (!prefab) std::abort();
    zg::GameObject* parent = zg::GameObject::Create("Zombies");
    int made = 0;
    int parts = 0;
    for (auto _ : state) {
        zg::GameObject* z = zg::Instantiate(prefab, &parent->transform());
        benchmark::DoNotOptimize(z);
        parts = z->transform().childCount();
        zg::Destroy(z);
        // Destroys take effect at the end of a frame; a frame every 100 keeps the scene small.
        if (++made % 100 == 0) {
            state.PauseTiming();
            backend.Step();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    // A prefab that lost its body would time an empty object.
    if (parts == 0) state.SkipWithError("the zombie was made without its body parts");
}
BENCHMARK(BM_InstantiateZombie)->Unit(benchmark::kMicrosecond);

} // namespace
