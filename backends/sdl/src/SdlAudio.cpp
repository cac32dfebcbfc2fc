#include "SdlAudio.h"

#include "engine/AudioClip.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace zg {
namespace {

int MixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// A failed open shuts the audio subsystem again, because the driver hint is read when it starts
// and Open tries a second time with another driver.
bool OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

} // namespace

SdlAudio::SdlAudio() {
    _open = Open();
    if (_open) {
        const char* name = SDL_GetCurrentAudioDriver();
        _driver = name ? name : "";
        Mix_AllocateChannels(16);
        _owners.assign(16, nullptr);
        _channelPeaks.assign(16, 0.f);
    }
}

bool SdlAudio::Open() {
#if defined(__linux__) && !defined(__ANDROID__)
    // Without sound cards only a sound server can play; ALSA would just fill stderr trying.
    if (!std::getenv("SDL_AUDIODRIVER") && !std::filesystem::exists("/dev/snd"))
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
#endif
    if (OpenMixer()) return true;
    // Copied at once: SDL's error text lives in a buffer that later calls overwrite.
    std::string reason = SDL_GetError();
    // A machine without a sound card still runs the game: the dummy driver mixes into nothing.
    Debug::LogWarning("no sound device ({0}); sound goes to SDL's dummy audio driver", reason);
    // Override: SDL_AUDIODRIVER in the environment would otherwise win over the hint.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (OpenMixer()) return true;
    Debug::LogError("the dummy audio driver failed too ({0}); the game runs without sound", SDL_GetError());
    return false;
}

// Channels stop before the chunks they play are freed, and the chunks go before the mixer closes.
SdlAudio::~SdlAudio() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    for (const auto& [clip, chunk] : _chunks)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Update() {
    if (!_open) return;
    _now = Now();
    if (_masterVolume == AudioListener::volume) return;
    _masterVolume = AudioListener::volume;
    Mix_MasterVolume(MixVolume(_masterVolume));
}

void SdlAudio::Pause(bool paused) {
    if (!_open) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

Mix_Chunk* SdlAudio::ChunkOf(const AudioClip& clip) {
    auto it = _chunks.find(&clip);
    if (it != _chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(clip.path().c_str());
    // Logged once: the failed clip is remembered as null.
    if (!chunk) Debug::LogError("cannot play {0}: {1}", clip.path(), Mix_GetError());
    _chunks[&clip] = chunk;
    if (chunk) {
        // The mixer's format is 16-bit: the loudest sample bounds what the clip adds to the mix.
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        int peak = 0;
        for (Uint32 i = 0; i < chunk->alen / 2; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        _peaks[chunk] = static_cast<float>(peak) / 32768.f;
    }
    return chunk;
}

float SdlAudio::PeakOf(const Mix_Chunk* chunk) const {
    auto it = _peaks.find(chunk);
    return it == _peaks.end() ? 1.f : it->second;
}

double SdlAudio::Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

int SdlAudio::FreeChannel() {
    for (size_t i = 0; i < _owners.size(); ++i)
        if (!Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    if (static_cast<int>(_owners.size()) >= kMaxChannels) return -1;
    const size_t channel = _owners.size();
    _owners.resize(std::min<size_t>(_owners.size() * 2, kMaxChannels), nullptr);
    _channelPeaks.resize(_owners.size(), 0.f);
    Mix_AllocateChannels(static_cast<int>(_owners.size()));
    return static_cast<int>(channel);
}

int SdlAudio::ChannelOf(const AudioSource& source) const {
    for (size_t i = 0; i < _owners.size(); ++i)
        if (_owners[i] == &source) return static_cast<int>(i);
    return -1;
}

void SdlAudio::Play(AudioSource& source) {
    if (!_open || !source.clip) return;
    Update();
    Mix_Chunk* chunk = ChunkOf(*source.clip);
    if (!chunk) return;
    int channel = ChannelOf(source);
    if (channel < 0) {
        channel = FreeChannel();
        if (channel < 0) {
            // Every channel is busy: a one-shot gives way to a source's sound (music among them).
            for (size_t i = 0; i < _owners.size() && channel < 0; ++i)
                if (!_owners[i]) channel = static_cast<int>(i);
            if (channel < 0) return;
        }
        _owners[static_cast<size_t>(channel)] = &source;
    }
    _channelPeaks[static_cast<size_t>(channel)] = PeakOf(chunk) * std::clamp(source.volume, 0.f, 1.f);
    Mix_Volume(channel, MixVolume(source.volume));
    Mix_PlayChannel(channel, chunk, source.loop ? -1 : 0);
}

void SdlAudio::PlayOneShot(const AudioClip& clip, float volume) {
    if (!_open) return;
    // The switch takes hold before the sound starts, so a click that mutes is not heard.
    if (_masterVolume != AudioListener::volume) Update();
    if (_masterVolume <= 0.f) return;
    // The frame's time (Update's), not the clock's: a crowd asks hundreds of
    // times a frame, and the gaps are longer than a frame anyway.
    const double now = _now;
    // Most of a crowd's starts end here, before any channel is looked at.
    if (!_limiter.Due(&clip, now)) {
        ++_oneShotsDropped;
        return;
    }
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) return;
    int ofClip = 0;
    float peaks = 0.f;
    for (size_t i = 0; i < _owners.size(); ++i) {
        const int c = static_cast<int>(i);
        if (!Mix_Playing(c)) continue;
        peaks += _channelPeaks[i];
        if (Mix_GetChunk(c) == chunk) ++ofClip;
    }
    const float peak = PeakOf(chunk) * std::clamp(volume, 0.f, 1.f);
    const int channel = _limiter.Admit(&clip, peak, ofClip, peaks, now) ? FreeChannel() : -1;
    if (channel < 0) {
        ++_oneShotsDropped;
        return;
    }
    _owners[static_cast<size_t>(channel)] = nullptr;
    _channelPeaks[static_cast<size_t>(channel)] = peak;
    Mix_Volume(channel, MixVolume(volume));
    Mix_PlayChannel(channel, chunk, 0);
    ++_oneShotsStarted;
}

void SdlAudio::Stop(AudioSource& source) {
    int channel = ChannelOf(source);
    if (channel < 0) return;
    if (_open) Mix_HaltChannel(channel);
    _owners[static_cast<size_t>(channel)] = nullptr;
}

bool SdlAudio::IsPlaying(const AudioSource& source) const {
    int channel = ChannelOf(source);
    return _open && channel >= 0 && Mix_Playing(channel) != 0;
}

} // namespace zg
