// The sound device under a crowd: 500 soldiers fire and their bullets hit every
// frame, over the level's music, through SdlAudio on SDL's dummy driver (which
// mixes in real time like a sound card's). Two costs per 60 Hz frame: the
// game thread's (the one-shot requests and the limiter), measured as the
// benchmark's time, and the mixer's, read from the audio thread's own CPU
// clock after each mix and shown as the counter mix_us_per_frame.

#include "SdlAudio.h"

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/AudioClip.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/internal/BackendHooks.h"
#include "engine/internal/EngineCore.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

namespace zg {
namespace {

std::atomic<int64_t> gMixCpuNs{0};
std::atomic<int64_t> gMixes{0};

int64_t ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Runs on the audio thread after each mix: the CPU it spent since the last one is that mix.
void AfterMix(void*, Uint8*, int) {
    thread_local int64_t last = -1;
    const int64_t now = ThreadCpuNs();
    if (last >= 0) {
        gMixCpuNs.fetch_add(now - last, std::memory_order_relaxed);
        gMixes.fetch_add(1, std::memory_order_relaxed);
    }
    last = now;
}

void BM_AudioCrowdOf500Firing(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine(EngineConfig{ZG_ASSETS_DIR, 1});
    auto audio = std::make_unique<SdlAudio>();
    if (!audio->open()) {
        state.SkipWithError("no sound device, not even the dummy one");
        return;
    }
    detail::BackendHooks hooks;
    hooks.audio = audio.get();
    engine.core().AttachBackend(hooks);
    const AudioClip* shot = Resources::Load<AudioClip>("sounds/shot");
    const AudioClip* hit = Resources::Load<AudioClip>("sounds/hit");
    AudioSource* music = GameObject::Create("Music")->AddComponent<AudioSource>();
    music->clip = Resources::Load<AudioClip>("sounds/music_level");
    music->loop = true;
    music->volume = 0.6f;
    AudioSource* cues = GameObject::Create("GameManage")->AddComponent<AudioSource>();
    if (!shot || !hit || !music->clip) {
        state.SkipWithError("the sounds are missing");
        return;
    }
    music->Play();
    Mix_SetPostMix(AfterMix, nullptr);
    gMixCpuNs = 0;
    gMixes = 0;
    constexpr auto kFrame = std::chrono::microseconds(16667);
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int soldier = 0; soldier < 500; ++soldier) {
            cues->PlayOneShot(shot, 0.5f);
            cues->PlayOneShot(hit, 0.6f);
        }
        audio->Update();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // Frames at the game's pace, so the mixer has real time to mix in.
        next += kFrame;
        std::this_thread::sleep_until(next);
    }
    Mix_SetPostMix(nullptr, nullptr);
    const int64_t mixes = gMixes.load();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    // SdlAudio opens 1024-sample buffers: the share of a mix that falls in one 60 Hz frame.
    const double framesPerMix = 1024.0 / static_cast<double>(freq > 0 ? freq : 44100) * 60.0;
    state.counters["mix_us_per_frame"] =
        mixes > 0 ? static_cast<double>(gMixCpuNs.load()) / 1000.0 / static_cast<double>(mixes) / framesPerMix
                  : 0.0;
    state.counters["mixes"] = static_cast<double>(mixes);
    state.counters["started"] = audio->oneShotsStarted();
    state.counters["dropped"] = audio->oneShotsDropped();
    music->Stop();
    engine.core().DetachBackend();
    unsetenv("SDL_AUDIODRIVER");
}
BENCHMARK(BM_AudioCrowdOf500Firing)->UseManualTime()->Iterations(180)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zg
