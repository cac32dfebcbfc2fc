#pragma once
// SdlAudio is the sound device behind AudioSource: SDL2_mixer with one mixer
// channel per source, so a source's new clip replaces its old one while other
// sources play on. One-shots take any free channel, up to kMaxChannels, as
// far as the VoiceLimiter lets them. AudioListener::volume is applied as the
// master level every frame. With no sound device it falls back to SDL's dummy driver with one
// warning; if even that fails it stays silent. It never fails the game.

#include "engine/Audio.h"

#include "VoiceLimiter.h"

#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace zg {

class AudioClip;

class SdlAudio final : public AudioDevice {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool open() const { return _open; }
    // The SDL driver in use ("pulseaudio", "alsa", "dummy", ...).
    const std::string& driver() const { return _driver; }
    // Once a frame: the master level, and the time the one-shots' gaps are measured in.
    void Update();
    // Every sound held where it is while the game is away, and let go on.
    void Pause(bool paused);

    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    bool IsPlaying(const AudioSource& source) const override;
    void PlayOneShot(const AudioClip& clip, float volume) override;

    // The most mixer channels the device ever uses: the bound on mixing cost.
    static constexpr int kMaxChannels = 32;
    // How many one-shots started and how many the limiter dropped.
    int oneShotsStarted() const { return _oneShotsStarted; }
    int oneShotsDropped() const { return _oneShotsDropped; }

private:
    bool Open();
    Mix_Chunk* ChunkOf(const AudioClip& clip);
    int ChannelOf(const AudioSource& source) const;
    int FreeChannel();
    float PeakOf(const Mix_Chunk* chunk) const;
    double Now() const;

    bool _open = false;
    std::string _driver;
    std::map<const AudioClip*, Mix_Chunk*> _chunks;
    std::vector<const AudioSource*> _owners; // by mixer channel
    std::vector<float> _channelPeaks;        // by mixer channel: peak of what it last started
    std::map<const Mix_Chunk*, float> _peaks;
    VoiceLimiter _limiter;
    int _oneShotsStarted = 0;
    int _oneShotsDropped = 0;
    double _now = 0.0; // seconds, at the last Update
    float _masterVolume = -1.f;
};

} // namespace zg
