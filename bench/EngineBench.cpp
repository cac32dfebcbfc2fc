// The engine's own cost per behaviour per frame: behaviours that do nearly
// nothing, so what is measured is the frame loop around them; and behaviours
// that move their object every frame, as a crowd of zombies does, against a
// plain loop doing the same arithmetic.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Time.h"
#include "engine/Transform.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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

// What a walking script does: read where it is, write where it goes.
class Stepper final : public zg::MonoBehaviour {
public:
    float speed = 0;
    void Update() override {
        zg::Transform& t = transform();
        t.SetPosition(t.position() + zg::Vector3(speed * zg::Time::deltaTime(), 0, 0));
    }
};

// Distinct speeds, so that a write lost or given to the wrong object shows.
float StepperSpeed(int i) {
    return 0.5f + 0.25f * static_cast<float>(i % 7);
}

// The steppers, and where each one's parent sits (the origin for a root).
struct Flock {
    std::vector<zg::Transform*> steppers;
    std::vector<zg::Vector3> parentAt;
};

// n steppers, as roots or spread over `parents` parents placed at parentAt(k).
template <class At> Flock MakeFlock(int n, int parents, At parentAt) {
    Flock flock;
    std::vector<zg::Transform*> nodes;
    for (int k = 0; k < parents; ++k) {
        zg::GameObject* node = zg::GameObject::Create("Pool" + std::to_string(k));
        node->transform().SetPosition(parentAt(k));
        nodes.push_back(&node->transform());
    }
    for (int i = 0; i < n; ++i) {
        zg::GameObject* obj = zg::GameObject::Create("Stepper");
        obj->AddComponent<Stepper>()->speed = StepperSpeed(i);
        if (!nodes.empty()) {
            const int k = i % parents;
            obj->transform().SetParent(nodes[static_cast<size_t>(k)]);
            flock.parentAt.push_back(parentAt(k));
        } else {
            flock.parentAt.push_back(zg::Vector3(0, 0, 0));
        }
        flock.steppers.push_back(&obj->transform());
    }
    return flock;
}

// Replays every stepper's frames in plain floats from where it began, the origin:
// under a parent that is only moved, world = parent + (wanted - parent), which
// need not be `wanted` itself (at a root or under the origin it is).
// Stepper i's speed and parent repeat every Kinds steppers (7 speeds, 8 parents).
constexpr size_t Kinds = 7 * 8;
bool FlockIsExact(const Flock& flock, int64_t frames, float dt) {
    std::vector<zg::Vector3> wants;
    for (size_t i = 0; i < flock.steppers.size(); ++i) {
        if (i < Kinds) {
            const zg::Vector3 at = flock.parentAt[i];
            const float step = StepperSpeed(static_cast<int>(i)) * dt;
            zg::Vector3 want(0, 0, 0);
            for (int64_t f = 0; f < frames; ++f) {
                const zg::Vector3 wanted = want + zg::Vector3(step, 0, 0);
                want = at + (wanted - at);
            }
            wants.push_back(want);
        }
        if (flock.steppers[i]->position() != wants[i % Kinds]) return false;
    }
    return true;
}

void RunFlock(benchmark::State& state, zg::HeadlessBackend& backend, const Flock& flock) {
    backend.Step(); // the Starts, and the first step
    int64_t frames = 1;
    for (auto _ : state) {
        backend.Step();
        ++frames;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(flock.steppers.size()));
    if (!FlockIsExact(flock, frames, zg::Time::deltaTime()))
        state.SkipWithError("a stepper's world position is not what its steps add up to");
}

void BM_EngineTickMove(benchmark::State& state) {
    zg::Engine engine(zg::EngineConfig{ZG_ASSETS_DIR, 1});
    zg::HeadlessBackend backend(engine);
    const Flock flock =
        MakeFlock(static_cast<int>(state.range(0)), 0, [](int) { return zg::Vector3(0, 0, 0); });
    RunFlock(state, backend, flock);
}
BENCHMARK(BM_EngineTickMove)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The game's crowds are children of a few nodes: the zombies' pool sits at the
// origin (second argument 0), a squad's node is placed in the world (1).
void BM_EngineTickMoveChildren(benchmark::State& state) {
    zg::Engine engine(zg::EngineConfig{ZG_ASSETS_DIR, 1});
    zg::HeadlessBackend backend(engine);
    const bool placed = state.range(1) != 0;
    const Flock flock = MakeFlock(static_cast<int>(state.range(0)), 8, [placed](int k) {
        return placed ? zg::Vector3(3.f * static_cast<float>(k) - 10.f, 0, 7.3f) : zg::Vector3(0, 0, 0);
    });
    RunFlock(state, backend, flock);
}
BENCHMARK(BM_EngineTickMoveChildren)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// What a zombie does every frame: turn towards the line, then step along the
// new forward, as a child of the pool at the origin.
class Turner final : public zg::MonoBehaviour {
public:
    zg::Vector3 target{0, 0, -10};
    void Update() override {
        zg::Transform& t = transform();
        const zg::Vector3 at = t.position();
        const zg::Quaternion facing = zg::Math::LookRotation(target - at);
        t.SetRotation(facing);
        t.SetPosition(at + facing * zg::Vector3(0, 0, 0.5f * zg::Time::deltaTime()));
    }
};

void BM_EngineTickTurn(benchmark::State& state) {
    zg::Engine engine(zg::EngineConfig{ZG_ASSETS_DIR, 1});
    zg::HeadlessBackend backend(engine);
    zg::Transform& pool = zg::GameObject::Create("Zombies")->transform();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        zg::GameObject* obj = zg::GameObject::Create("Turner");
        obj->transform().SetParent(&pool);
        // Spread over a field far from the target, so that nobody arrives.
        obj->transform().SetPosition(zg::Vector3(0.01f * static_cast<float>(i % 1000) - 5.f, 0,
                                                 1000.f + 0.01f * static_cast<float>(i / 1000)));
        obj->AddComponent<Turner>();
    }
    backend.Step();
    for (auto _ : state)
        backend.Step();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EngineTickTurn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The reference: the same reads and writes in a plain array.
void BM_PlainMove(benchmark::State& state) {
    struct Walker {
        zg::Vector3 position{0, 0, 0};
        float speed = 0;
    };
    std::vector<Walker> walkers(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < walkers.size(); ++i)
        walkers[i].speed = StepperSpeed(static_cast<int>(i));
    float dt = zg::Backend::FrameSeconds;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dt);
        for (Walker& w : walkers)
            w.position = w.position + zg::Vector3(w.speed * dt, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainMove)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
