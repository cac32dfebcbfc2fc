// The engine's own cost per behaviour per frame: behaviours that do nearly
// nothing, so what is measured is the frame loop around them.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"

#include <benchmark/benchmark.h>

namespace {

class Idle final : public zg::MonoBehaviour {
public:
    int updates = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++updates; }
};

void BM_EngineTick(benchmark::State& state) {
    zg::Engine engine(zg::EngineConfig{ZG_ASSETS_DIR, 1});
    zg::HeadlessBackend backend(engine);
    const int n = static_cast<int>(state.range(0));
    // Ten behaviours per object, as a busy scene has several per object.
    for (int i = 0; i < n / 10; ++i) {
        zg::GameObject* obj = zg::GameObject::Create("Idle");
        for (int k = 0; k < 10; ++k)
            obj->AddComponent<Idle>();
    }
    backend.Step(); // the Starts
    for (auto _ : state)
        backend.Step();
    // items/s is behaviours per second: its inverse is the cost of one behaviour-frame.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EngineTick)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
