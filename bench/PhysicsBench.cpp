// One fixed step of a battle-sized crowd: N kinematic trigger colliders moved by
// code (half bullets, half zombies, spheres and turned boxes) among 200 static
// boxes, enter events included. The field grows with N so the density stays the
// same: about one collider in ten touches something in each step.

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

void BM_PhysicsStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    RegisterEngineComponents(ComponentRegistry::Instance());
    Engine engine(EngineConfig{ZG_ASSETS_DIR, 7});
    HeadlessBackend backend(engine);
    // One fixed step per frame.
    Time::fixedDeltaTime = HeadlessBackend::FrameSeconds;

    const float side = 3.f * std::sqrt(static_cast<float>(count));
    const int layers[2] = {LayerMask::NameToLayer("Bullet"), LayerMask::NameToLayer("Zombie")};
    std::vector<Mover> movers;
    movers.reserve(static_cast<size_t>(count));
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
        movers.push_back(Mover{&o->transform(), Vector3(std::cos(angle), 0, std::sin(angle)) * 2.f});
    }
    const float staticSize = 0.012f * side;
    for (int i = 0; i < 200; ++i) {
        GameObject* o = GameObject::Create("static");
        o->transform().SetPosition({Random::Range(0.f, side), 0, Random::Range(0.f, side)});
        o->AddComponent<BoxCollider>()->size = {staticSize, 1, staticSize};
        o->AddComponent<EnterCounter>();
    }
    backend.Step(2);

    EnterCounter::enters = 0;
    const float dt = Time::fixedDeltaTime;
    for (auto _ : state) {
        for (Mover& m : movers) {
            Vector3 p = m.transform->position() + m.velocity * dt;
            if (p.x < 0 || p.x > side) m.velocity.x = -m.velocity.x;
            if (p.z < 0 || p.z > side) m.velocity.z = -m.velocity.z;
            m.transform->SetPosition(p);
        }
        backend.Step(1);
    }
    state.counters["static enters/step"] = benchmark::Counter(static_cast<double>(EnterCounter::enters) /
                                                              static_cast<double>(state.iterations()));
}

} // namespace

BENCHMARK(BM_PhysicsStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
