// The home scene at full strength: level 10 (a cap of 101 zombies), all six
// soldier types unlocked, simulated headless. game_s_per_s is game seconds per
// wall second. The "memory" run keeps the store in /dev/shm, so that it shows
// the simulation's own cost; the "disk" run keeps it in the system temp dir, as
// a player's disk would, so that the store's share of a frame shows too. After
// the timed part, three bursts with warm pools and no spawns count every
// operator new in the process: one of kills, one of zombies walking with no
// shots, and one of shots without kills (shots, allocs and allocs_per_shot);
// allocs_per_frame_* is each burst's count per frame, and any allocation in
// them is reported as an error: a steady battle allocates nothing. A run in which the battle did
// not play (no zombie walked in, no soldier shot, no coin was paid) is reported
// as an error rather than as a figure: a paused scene is very fast at nothing.

#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/Scripts/Common/StoreKeys.h"
#include "game/Scripts/Game/Common/BattlePool.h"
#include "game/Scripts/Game/Common/TempPools.h"
#include "game/Scripts/Game/Guard/GuardSoliderAI.h"
#include "game/Scripts/Game/Guard/GuardZombieCreate.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/GameComponents.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<int64_t> g_allocations{0};

} // namespace

// The replaced pair is malloc and free underneath; GCC cannot see that they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// Counts the activations of the pooled bullet it is put on: one per shot.
class ShotCounter final : public zg::MonoBehaviour {
public:
    static inline int64_t shots = 0;
    void OnEnable() override { ++shots; }
};

enum class StorePlace { Memory, Disk };

struct GuardWorld {
    explicit GuardWorld(StorePlace place) {
        std::filesystem::path base = place == StorePlace::Memory && std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::string pattern = (base / "zguard-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        zg::PlayerPrefs::Open(dir);
        zg::PlayerPrefs::SetInt(zg::StoreKeys::Level, 10);
        for (int i = 0; i < 6; ++i)
            zg::PlayerPrefs::SetInt(zg::StoreKeys::ItemLock(i), 1);
        // Answered, as a player who accepted it before: unanswered, the notice pauses the scene.
        zg::PlayerPrefs::SetInt(zg::StoreKeys::PrivacyPolicy, 1);
        zg::RegisterAllComponents();
        engine = std::make_unique<zg::Engine>(zg::EngineConfig{ZG_ASSETS_DIR, 5});
        std::string error;
        if (!engine->LoadSceneNow("GameGuard", error)) std::abort();
        backend = std::make_unique<zg::HeadlessBackend>(*engine);
    }
    ~GuardWorld() {
        backend.reset();
        engine.reset();
        zg::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    void Run(double seconds) { backend->RunSeconds(seconds); }

    std::string dir;
    std::unique_ptr<zg::Engine> engine;
    std::unique_ptr<zg::HeadlessBackend> backend;
};

// Bullets fired since the counter went on, counted by a component on every pooled bullet.
void CountShots() {
    for (zg::Transform* bullet : zg::TempPools::GetPool("Bullets")->children())
        if (!bullet->gameObject().GetComponent<ShotCounter>())
            bullet->gameObject().AddComponent<ShotCounter>();
}

double FramesIn(double seconds) {
    return seconds / static_cast<double>(zg::Backend::FrameSeconds);
}

// Every operator new in the process while the scene runs that long.
double CountAllocations(GuardWorld& world, double seconds) {
    g_allocations = 0;
    g_counting = true;
    world.Run(seconds);
    g_counting = false;
    return static_cast<double>(g_allocations.load());
}

void SetSoldiersEnabled(GuardWorld& world, bool enabled) {
    for (const std::unique_ptr<zg::GameObject>& obj : world.engine->activeScene().objects())
        if (zg::GuardSoliderAI* soldier = obj->GetComponent<zg::GuardSoliderAI>())
            soldier->SetEnabled(enabled);
}

void BM_GuardScene(benchmark::State& state, StorePlace place) {
    GuardWorld world(place);
    world.Run(60.0); // the zombies reach the cap and every pool is warm
    zg::Transform* zombies = zg::GuardZombieCreate::Inst->GetZombies();
    CountShots();
    ShotCounter::shots = 0;
    const int32_t coinsBefore = zg::GameUI::GetCoin();
    const double gameBefore = zg::Time::timeAsDouble();
    for (auto _ : state)
        world.Run(1.0);
    const double played = zg::Time::timeAsDouble() - gameBefore;
    const int64_t battleShots = ShotCounter::shots;
    const int32_t earned = zg::GameUI::GetCoin() - coinsBefore;
    state.counters["game_s_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["zombies"] = zombies->childCount();
    state.counters["battle_shots"] = static_cast<double>(battleShots);
    state.counters["coins"] = earned;
    if (played < 0.5 * static_cast<double>(state.iterations())) {
        state.SkipWithError("no game time passed: the scene is paused");
        return;
    }
    if (zombies->childCount() < 2) {
        state.SkipWithError("the zombies never came: the battle did not play");
        return;
    }
    if (battleShots == 0) {
        state.SkipWithError("no soldier fired: the battle did not play");
        return;
    }
    if (earned <= 0) {
        state.SkipWithError("no zombie died for coins: the battle did not play");
        return;
    }

    // The bursts, with warm pools and no spawns (a spawn instantiates a
    // prefab): a steady battle allocates nothing in a frame. First the
    // soldiers shoot the zombies there are, which die and pay.
    // Long enough for the engine's lists to have grown to the most contacts,
    // deaths and effects a step has, however short the timed part was.
    world.Run(240.0);
    zg::GuardZombieCreate::Inst->SetEnabled(false);
    world.Run(2.0);
    const int32_t coinsBeforeKills = zg::GameUI::GetCoin();
    const double killAllocs = CountAllocations(world, 2.0);
    const int32_t killCoins = zg::GameUI::GetCoin() - coinsBeforeKills;
    state.counters["allocs_per_frame_kills"] = killAllocs / FramesIn(2.0);

    // Then no shots: the soldiers stand, the zombies walk.
    SetSoldiersEnabled(world, false);
    world.Run(1.0); // the last bullets land
    ShotCounter::shots = 0;
    state.counters["allocs_per_frame_walk"] = CountAllocations(world, 10.0) / FramesIn(10.0);
    const int64_t walkShots = ShotCounter::shots;
    SetSoldiersEnabled(world, true);

    // Then shots, hits and explosions without kills (a zombie without a health bar cannot be hurt).
    for (zg::Transform* z : zombies->children())
        if (zg::Transform* bar = z->Find("HpBar")) zg::Destroy(&bar->gameObject());
    world.Run(5.0);
    CountShots();
    world.Run(5.0);
    ShotCounter::shots = 0;
    const double shotAllocs = CountAllocations(world, 10.0);
    state.counters["shots"] = static_cast<double>(ShotCounter::shots);
    state.counters["allocs"] = shotAllocs;
    state.counters["allocs_per_shot"] =
        ShotCounter::shots ? shotAllocs / static_cast<double>(ShotCounter::shots) : 0.0;
    state.counters["allocs_per_frame_shots"] = shotAllocs / FramesIn(10.0);
    if (killCoins <= 0)
        state.SkipWithError("no zombie died in the burst of kills");
    else if (walkShots > 0)
        state.SkipWithError("the soldiers kept firing in the burst without shots");
    else if (ShotCounter::shots == 0)
        state.SkipWithError("no soldier fired in the burst of shots");
    else if (killAllocs > 0)
        state.SkipWithError("the burst of kills allocated: a steady battle must not");
    else if (state.counters["allocs_per_frame_walk"] > 0)
        state.SkipWithError("the burst without shots allocated: a steady battle must not");
    else if (shotAllocs > 0)
        state.SkipWithError("the burst of shots allocated: a steady battle must not");
}
BENCHMARK_CAPTURE(BM_GuardScene, memory, StorePlace::Memory)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_GuardScene, disk, StorePlace::Disk)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

} // namespace
