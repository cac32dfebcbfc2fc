// One fixed step of a battle-sized crowd: N kinematic trigger colliders moved by
// code (half bullets, half zombies, spheres and turned boxes) among 200 static
// boxes, enter events included. The field grows with N so the density stays the
// same: about one collider in ten touches something in each step.
// BM_PhysicsStepStill is the same crowd with one mover in a hundred moving, so
// it shows what colliders that stand still cost; BM_PhysicsRaycast casts one
// ray across that crowd after each such move.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Project.h"
#include "engine/Random.h"
#include "engine/Reflect.h"
#include "engine/Time.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace zg;

class EnterCounter : public MonoBehaviour {
public:
    static inline int64_t enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

struct Mover {
    Transform* transform;
    Vector3 velocity;
};

class Crowd {
public:
    explicit Crowd(int count) : _engine(EngineConfig{ZG_ASSETS_DIR, 7}), _backend(_engine) {
        // One fixed step per frame.
        Time::fixedDeltaTime = HeadlessBackend::FrameSeconds;
        side = 3.f * std::sqrt(static_cast<float>(count));
        const int layers[2] = {LayerMask::NameToLayer("Bullet"), LayerMask::NameToLayer("Zombie")};
        _movers.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            GameObject* o = GameObject::Create("mover");
            o->SetLayer(layers[i % 2]);
            o->transform().SetPosition({Random::Range(0.f, side), 0, Random::Range(0.f, side)});
            if (i % 4 < 2) {
                SphereCollider* s = o->AddComponent<SphereCollider>();
                s->radius = 0.3f;
                s->isTrigger = true;
            } else {
                o->transform().SetEulerAngles({0, Random::Range(0.f, 90.f), 0});
                BoxCollider* b = o->AddComponent<BoxCollider>();
                b->size = {0.5f, 0.5f, 0.5f};
                b->isTrigger = true;
            }
            o->AddComponent<Rigidbody>()->isKinematic = true;
            const float angle = Random::Range(0.f, 6.2831853f);
            _movers.push_back(Mover{&o->transform(), Vector3(std::cos(angle), 0, std::sin(angle)) * 2.f});
        }
        const float staticSize = 0.012f * side;
        for (int i = 0; i < 200; ++i) {
            GameObject* o = GameObject::Create("static");
            o->transform().SetPosition({Random::Range(0.f, side), 0, Random::Range(0.f, side)});
            o->AddComponent<BoxCollider>()->size = {staticSize, 1, staticSize};
            o->AddComponent<EnterCounter>();
        }
        _backend.Step(2);
        EnterCounter::enters = 0;
    }
    // Moves one mover in every `every`, taking turns, by one step's travel.
    void Move(size_t every) {
        const float dt = Time::fixedDeltaTime;
        for (size_t i = _turn % every; i < _movers.size(); i += every) {
            Mover& m = _movers[i];
            Vector3 p = m.transform->position() + m.velocity * (dt * static_cast<float>(every));
            if (p.x < 0 || p.x > side) m.velocity.x = -m.velocity.x;
            if (p.z < 0 || p.z > side) m.velocity.z = -m.velocity.z;
            m.transform->SetPosition(p);
        }
        ++_turn;
    }
    void Step() { _backend.Step(1); }

    float side = 0;

private:
    Engine _engine;
    HeadlessBackend _backend;
    std::vector<Mover> _movers;
    size_t _turn = 0;
};

void BM_PhysicsStep(benchmark::State& state) {
    RegisterEngineComponents(ComponentRegistry::Instance());
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        crowd.Move(1);
        crowd.Step();
    }
    state.counters["static enters/step"] = benchmark::Counter(static_cast<double>(EnterCounter::enters) /
                                                              static_cast<double>(state.iterations()));
}

void BM_PhysicsStepStill(benchmark::State& state) {
    RegisterEngineComponents(ComponentRegistry::Instance());
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        crowd.Move(100);
        crowd.Step();
    }
}

void BM_PhysicsRaycast(benchmark::State& state) {
    RegisterEngineComponents(ComponentRegistry::Instance());
    Crowd crowd(static_cast<int>(state.range(0)));
    int64_t hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        crowd.Move(100);
        const float z = Random::Range(0.f, crowd.side);
        hits += Physics::Raycast(Ray({-1, 0, z}, {1, 0, 0}), hit, 2.f * crowd.side) ? 1 : 0;
    }
    state.counters["hit share"] =
        benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}

} // namespace

BENCHMARK(BM_PhysicsStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepStill)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsRaycast)->Arg(10000)->Unit(benchmark::kMicrosecond);
