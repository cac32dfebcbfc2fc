#pragma once
// The loop both interface benchmarks time: a scene's interface headless, a
// press or a release on a point that starts nothing every frame, so each frame
// pays for the layout, a hit test and the draw list and nothing else. The
// number of screen items drawn is reported beside the time; a run that drew
// nothing, or whose scene stood paused behind a panel, is an error.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/internal/EngineCore.h"
#include "game/Scripts/GameComponents.h"

#include <benchmark/benchmark.h>

#include <string>

namespace zg::bench {

inline void PressAndReleaseEveryFrame(benchmark::State& state, const std::string& assets, const char* scene,
                                      int settleFrames, Vector2 at) {
    RegisterAllComponents();
    Engine engine(EngineConfig{assets, 3});
    HeadlessBackend backend(engine);
    std::string error;
    if (!engine.LoadSceneNow(scene, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    size_t items = 0;
    detail::BackendHooks hooks;
    hooks.draw = [&items](const detail::DrawList& list) { items = list.screen.size(); };
    engine.core().AttachBackend(std::move(hooks));
    backend.Step(settleFrames);
    bool down = false;
    for (auto _ : state) {
        if (down)
            backend.PointerUp();
        else
            backend.PointerDown(at);
        down = !down;
        backend.Step();
    }
    state.counters["screenItems"] = static_cast<double>(items);
    state.SetItemsProcessed(state.iterations());
    if (items == 0)
        state.SkipWithError("nothing was drawn: the interface did not load");
    else if (Time::timeScale == 0.f)
        state.SkipWithError("the game stood paused: a panel such as the privacy notice is open");
}

} // namespace zg::bench
