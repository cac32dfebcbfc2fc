// What the simulated ad networks cost a frame. Idle, their threads are not
// woken and a frame only looks at them; with work, a frame hands it to both
// threads and waits for their answer, as every frame that follows a load or a
// show does. Where the facade is, a run whose networks never had adverts
// ready is an error: it timed frames with nothing to do.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/Ads/Ad.h"
#include "sdk/Simulation.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FrameWithTheAdNetworks(benchmark::State& state) {
    zg::sdk::Simulation::Configure(zg::sdk::AdsConfig::Headless());
    zg::Engine engine(zg::EngineConfig{ZG_ASSETS_DIR, 1});
    zg::HeadlessBackend backend(engine);
    const bool facade = state.range(0) > 0;
    const bool busy = state.range(0) > 1;
    if (facade) zg::GameObject::Create("Ad")->AddComponent<zg::Ad>();
    backend.RunSeconds(1); // every advert loaded
    for (auto _ : state) {
        // Asks both networks for adverts again: work for both threads.
        if (busy) zg::Ad::Inst->Request();
        backend.Step();
    }
    state.SetLabel(busy ? "both networks busy" : facade ? "both networks idle" : "no networks");
    if (!facade) return;
    backend.RunSeconds(1); // the last requests answered
    if (!zg::Ad::Inst->IsInterstitial() || !zg::Ad::Inst->IsReward())
        state.SkipWithError("the ad networks never had adverts ready");
}
BENCHMARK(BM_FrameWithTheAdNetworks)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
