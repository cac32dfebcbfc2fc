// The level run, headless, on the real level scene. BM_SquadStep/N is one
// fixed step (with its frame) of a running squad of N soldiers standing still
// on the road (speed 0, so nothing ends or changes the squad): the formation,
// the soldiers' behaviours and the physics of N kinematic bodies.
// BM_MissionRun is one whole level at level 10, from the scene load to the end,
// with a squad of 100 at the start, played through the pointer by the test
// pilot that picks the better gates; game_s_per_s is game seconds per wall
// second, largest the largest squad it had.

#include "Scripts/Game/Mission/MissionPlayerControl.h"
#include "Scripts/Game/Mission/MissionSoldierAI.h"
#include "Scripts/Game/UI/GameUI.h"
#include "Scripts/GameComponents.h"
#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "support/RoadPilot.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct MissionWorld {
    explicit MissionWorld(int32_t level) {
        zg::PlayerPrefs::SetInt("Level", level);
        // The lockout's clock belongs to the process, and each engine's game time starts at 0.
        zg::MissionSoldierAI::DoorTime = 0.f;
        zg::RegisterAllComponents();
        engine = std::make_unique<zg::Engine>(zg::EngineConfig{ZG_ASSETS_DIR, 5});
        std::string error;
        if (!engine->LoadSceneNow("GameMission", error)) std::abort();
        if (!zg::GameUI::Inst) zg::GameObject::Create("HUD")->AddComponent<zg::GameUI>();
        backend = std::make_unique<zg::HeadlessBackend>(*engine);
        backend->Step();
    }
    // Soldiers of type 0 joining the squad, as a gate adds them.
    static void Grow(int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            if (zg::MissionSoldierAI* s = zg::MissionPlayerControl::Inst->CreateSoldier(0, nullptr))
                s->State = zg::MissionSoldierState::Normal;
    }

    std::unique_ptr<zg::Engine> engine;
    std::unique_ptr<zg::HeadlessBackend> backend;
};

void BM_SquadStep(benchmark::State& state) {
    zg::test::ScopedStore store;
    zg::Debug::SetConsole(false);
    MissionWorld world(10);
    const int32_t n = static_cast<int32_t>(state.range(0));
    MissionWorld::Grow(n - zg::test::RoadPilot::SquadSize());
    zg::MissionPlayerControl::Inst->Speed = 0.f;
    // Live, and started by a press: the squad runs.
    world.backend->RunSeconds(1.1);
    world.backend->PointerDown({270, 300});
    world.backend->Step(3);
    world.backend->PointerUp();
    world.backend->Step(3);
    for (auto _ : state)
        world.engine->Tick(zg::Time::fixedDeltaTime);
    state.counters["soldiers"] = zg::test::RoadPilot::SquadSize();
    zg::Debug::SetConsole(true);
}
BENCHMARK(BM_SquadStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MissionRun(benchmark::State& state) {
    zg::test::ScopedStore store;
    zg::Debug::SetConsole(false);
    double gameSeconds = 0;
    int32_t largest = 0, won = 0;
    for (auto _ : state) {
        MissionWorld world(10);
        MissionWorld::Grow(100 - zg::test::RoadPilot::SquadSize());
        zg::test::RoadPilot pilot(*world.engine, *world.backend);
        won += pilot.PlayToEnd() == 1;
        gameSeconds += zg::Time::timeAsDouble();
        largest = std::max(largest, pilot.largestSquad());
    }
    state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["largest"] = largest;
    state.counters["won"] = won;
    zg::Debug::SetConsole(true);
}
BENCHMARK(BM_MissionRun)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
