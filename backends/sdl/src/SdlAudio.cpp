#include "SdlAudio.h"

#include "engine/AudioClip.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace zg {
namespace {

int MixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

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
    }
}

bool SdlAudio::Open() {
#if defined(__linux__) && !defined(__ANDROID__)
    // Without sound cards only a sound server can play; ALSA would just fill stderr trying.
    if (!std::getenv("SDL_AUDIODRIVER") && !std::filesystem::exists("/dev/snd"))
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
#endif
    if (OpenMixer()) return true;
    std::string reason = SDL_GetError();
    // A machine without a sound card still runs the game: the dummy driver mixes into nothing.
    Debug::LogWarning("no sound device ({0}); sound goes to SDL's dummy audio driver", reason);
    // Override: SDL_AUDIODRIVER in the environment would otherwise win over the hint.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (OpenMixer()) return true;
    Debug::LogError("the dummy audio driver failed too ({0}); the game runs without sound", SDL_GetError());
    return false;
}

SdlAudio::~SdlAudio() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    for (const auto& [clip, chunk] : _chunks)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Update() {
    if (!_open || _masterVolume == AudioListener::volume) return;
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
    return chunk;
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
        for (size_t i = 0; i < _owners.size() && channel < 0; ++i)
            if (!_owners[i] || !Mix_Playing(static_cast<int>(i))) channel = static_cast<int>(i);
        if (channel < 0) {
            channel = static_cast<int>(_owners.size());
            _owners.resize(_owners.size() * 2, nullptr);
            Mix_AllocateChannels(static_cast<int>(_owners.size()));
        }
        _owners[static_cast<size_t>(channel)] = &source;
    }
    Mix_Volume(channel, MixVolume(source.volume));
    Mix_PlayChannel(channel, chunk, source.loop ? -1 : 0);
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
