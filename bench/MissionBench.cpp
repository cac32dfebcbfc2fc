// The level run, headless, on the real level scene. BM_SquadStep/N is one
// fixed step (with its frame) of a running squad of N soldiers standing still
// on the road (speed 0, so nothing ends or changes the squad): the formation,
// the soldiers' behaviours and the physics of N kinematic bodies.
// BM_SquadStepLiteral/N is the same step with each soldier walking the whole
// formation disc for its own place, as the game's design words it: the yardstick
// for the formation's cache.
// BM_EndFight/N is the end of level 20 for a squad of N: from the step in which
// its front row touches the end marker, the mean fixed step over the first five
// game seconds (the walk to the defence line, the aiming, the shots and the
// horde). BM_MultiplyGate is the frame in which a x10 gate meets a squad of
// 1,000; us_per_soldier is that frame over the soldiers it made, next_ms the
// frame after (their first physics step).
// BM_MissionRun is one whole level at level 10, from the scene load to the end,
// with a squad of 100 at the start, played through the pointer by the test
// pilot that picks the better gates; game_s_per_s is game seconds per wall
// second, largest the largest squad it had.
// Each reports an error instead of a figure when the level did not play: the
// run never started, the squad never reached the end or never advanced.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefab.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/Scripts/Game/Mission/Door.h"
#include "game/Scripts/Game/Mission/MissionPeopleAI.h"
#include "game/Scripts/Game/Mission/MissionPlayerControl.h"
#include "game/Scripts/Game/Mission/MissionPrefabList.h"
#include "game/Scripts/Game/Mission/MissionSoldierAI.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/GameComponents.h"
#include "support/RoadPilot.h"
#include "support/SquadReference.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// A soldier that finds its formation place by walking the whole disc, every step.
class LiteralSoldier : public zg::MissionSoldierAI {
protected:
    void Fire() override {
        zg::MissionPlayerControl* control = zg::MissionPlayerControl::Inst.Get();
        zg::Transform& t = transform();
        zg::Transform* squad = t.parent();
        if (!control || control->Fire || !squad) {
            MissionSoldierAI::Fire();
            return;
        }
        t.SetLocalPosition(zg::test::SquadReference::CirclePoint(squad->childCount(), t.GetSiblingIndex()));
        t.LookAt(t.position() + zg::Math::Forward);
    }
};

struct MissionWorld {
    explicit MissionWorld(int32_t level) {
        zg::PlayerPrefs::SetInt("Level", level);
        // Past the first start's notice, which would pause the level.
        zg::PlayerPrefs::SetInt("PrivacyPolicy", 1);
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
    // The same, with soldiers that walk the whole disc for their place.
    static void GrowLiteral(int32_t n) {
        zg::MissionPlayerControl& control = *zg::MissionPlayerControl::Inst;
        const zg::Prefab* soldier = zg::MissionPrefabList::Inst->Soldiers[0];
        for (int32_t i = 0; i < n; ++i) {
            zg::GameObject* obj = zg::Instantiate(soldier, control.GetSoldierParent());
            obj->AddComponent<LiteralSoldier>()->State = zg::MissionSoldierState::Normal;
        }
    }
    // Live, and started by a press: the squad runs, standing still.
    void Run() {
        zg::MissionPlayerControl::Inst->Speed = 0.f;
        backend->RunSeconds(1.1);
        backend->PointerDown({270, 300});
        backend->Step(3);
        backend->PointerUp();
        backend->Step(3);
    }
    // What the squad has passed on its way to the end: gates, obstacles and road targets.
    void ClearRoad() {
        for (const std::unique_ptr<zg::GameObject>& obj : engine->activeScene().objects())
            if (obj->GetComponent<zg::Door>() || obj->GetComponent<zg::MissionPeopleAI>() ||
                obj->CompareTag("obstacle") || obj->name.find("obstacle") != std::string::npos)
                zg::Destroy(obj.get());
        backend->Step();
    }
    // Moves the carrier so that the squad's front row stands on the end marker.
    void ToEndMarker() {
        zg::Transform* squad = zg::MissionPlayerControl::Inst->GetSoldierParent();
        float front = -std::numeric_limits<float>::infinity();
        for (zg::Transform* s : squad->children())
            front = std::max(front, s->position().z);
        const float end = zg::GameObject::FindWithTag("end")->transform().position().z;
        zg::Transform& carrier = zg::MissionPlayerControl::Inst->transform();
        carrier.SetPosition(carrier.position() + zg::Vector3(0, 0, end - front));
    }

    std::unique_ptr<zg::Engine> engine;
    std::unique_ptr<zg::HeadlessBackend> backend;
};

void SquadStep(benchmark::State& state, bool literal) {
    zg::test::ScopedStore store;
    zg::Debug::SetConsole(false);
    MissionWorld world(10);
    const int32_t n = static_cast<int32_t>(state.range(0)) - zg::test::RoadPilot::SquadSize();
    if (literal)
        MissionWorld::GrowLiteral(n);
    else
        MissionWorld::Grow(n);
    world.Run();
    const double gameBefore = zg::Time::timeAsDouble();
    for (auto _ : state)
        world.engine->Tick(zg::Time::fixedDeltaTime);
    const double played = zg::Time::timeAsDouble() - gameBefore;
    state.counters["soldiers"] = zg::test::RoadPilot::SquadSize();
    zg::Debug::SetConsole(true);
    const zg::MissionPlayerControl& control = *zg::MissionPlayerControl::Inst;
    if (!control.GameStart || control.IsGameover())
        state.SkipWithError("the run never started, or was lost: no squad to step");
    else if (zg::test::RoadPilot::SquadSize() != state.range(0))
        state.SkipWithError("the squad is not the size asked for");
    else if (played < 0.5 * zg::Time::fixedDeltaTime * static_cast<double>(state.iterations()))
        state.SkipWithError("no game time passed: the level is paused");
}

void BM_SquadStep(benchmark::State& state) {
    SquadStep(state, false);
}
BENCHMARK(BM_SquadStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SquadStepLiteral(benchmark::State& state) {
    SquadStep(state, true);
}
BENCHMARK(BM_SquadStepLiteral)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EndFight(benchmark::State& state) {
    zg::test::ScopedStore store;
    zg::Debug::SetConsole(false);
    constexpr int Steps = 250; // five game seconds
    int32_t defending = 0;
    for (auto _ : state) {
        MissionWorld world(20);
        MissionWorld::Grow(static_cast<int32_t>(state.range(0)) - zg::test::RoadPilot::SquadSize());
        world.Run();
        world.ClearRoad();
        world.ToEndMarker();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < Steps; ++i)
            world.engine->Tick(zg::Time::fixedDeltaTime);
        state.SetIterationTime(Seconds(start) / Steps);
        if (!zg::MissionPlayerControl::Inst->Fire) state.SkipWithError("the squad never reached the end");
        defending = 0;
        for (zg::Transform* s : zg::MissionPlayerControl::Inst->GetSoldierParent()->children())
            defending += s->gameObject().GetComponent<zg::MissionSoldierAI>()->State ==
                         zg::MissionSoldierState::Defend;
    }
    state.counters["soldiers"] = static_cast<double>(state.range(0));
    state.counters["defending"] = defending;
    zg::Debug::SetConsole(true);
}
BENCHMARK(BM_EndFight)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_MultiplyGate(benchmark::State& state) {
    zg::test::ScopedStore store;
    zg::Debug::SetConsole(false);
    double made = 0, frames = 0, next = 0;
    for (auto _ : state) {
        MissionWorld world(10);
        MissionWorld::Grow(1000 - zg::test::RoadPilot::SquadSize());
        world.Run();
        world.ClearRoad();
        std::string error;
        const zg::Prefab* gatePrefab = world.engine->assets().LoadPrefab("Door", error);
        if (!gatePrefab) std::abort();
        // The gate on the squad's node, across the squad's middle rows.
        zg::Transform* squad = zg::MissionPlayerControl::Inst->GetSoldierParent();
        zg::GameObject* gate = zg::Instantiate(gatePrefab);
        gate->transform().SetPosition(squad->GetChild(squad->childCount() / 2)->position());
        zg::Door* door = gate->GetComponent<zg::Door>();
        door->opt = zg::Operator::Multiply;
        door->varyCount = 10;
        const int32_t before = zg::test::RoadPilot::SquadSize();
        Clock::time_point start = Clock::now();
        // The first frame builds the gate; the frame its contact comes in is the one timed.
        world.engine->Tick(zg::Time::fixedDeltaTime);
        int32_t after = zg::test::RoadPilot::SquadSize();
        for (int i = 0; i < 10 && after == before; ++i) {
            start = Clock::now();
            world.engine->Tick(zg::Time::fixedDeltaTime);
            after = zg::test::RoadPilot::SquadSize();
        }
        const double frame = Seconds(start);
        state.SetIterationTime(frame);
        start = Clock::now();
        world.engine->Tick(zg::Time::fixedDeltaTime);
        next += Seconds(start);
        made += after - before;
        frames += frame;
        if (after == before) state.SkipWithError("the gate never fired");
    }
    state.counters["made"] = made / static_cast<double>(state.iterations());
    state.counters["us_per_soldier"] = made > 0 ? frames * 1e6 / made : 0;
    state.counters["next_ms"] = next * 1e3 / static_cast<double>(state.iterations());
    zg::Debug::SetConsole(true);
}
BENCHMARK(BM_MultiplyGate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_MissionRun(benchmark::State& state) {
    zg::test::ScopedStore store;
    zg::Debug::SetConsole(false);
    double gameSeconds = 0;
    int32_t largest = 0, won = 0, unfinished = 0;
    float leastAdvance = std::numeric_limits<float>::infinity();
    for (auto _ : state) {
        MissionWorld world(10);
        MissionWorld::Grow(100 - zg::test::RoadPilot::SquadSize());
        zg::test::RoadPilot pilot(*world.engine, *world.backend);
        const zg::Transform& carrier = zg::MissionPlayerControl::Inst->transform();
        const float start = carrier.position().z;
        const int32_t end = pilot.PlayToEnd();
        won += end == 1;
        unfinished += end < 0;
        leastAdvance = std::min(leastAdvance, std::abs(carrier.position().z - start));
        gameSeconds += zg::Time::timeAsDouble();
        largest = std::max(largest, pilot.largestSquad());
    }
    // A squad that walks a level covers tens of metres; one that stood still covers none.
    if (unfinished > 0)
        state.SkipWithError("a level never came to its end");
    else if (leastAdvance < 1.f)
        state.SkipWithError("the squad never advanced down the road");
    state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["largest"] = largest;
    state.counters["won"] = won;
    zg::Debug::SetConsole(true);
}
BENCHMARK(BM_MissionRun)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
