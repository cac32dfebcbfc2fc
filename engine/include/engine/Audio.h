#pragma once
// Sound as data: one AudioSource per object plays one clip at a time (a new
// Play replaces what is playing), and PlayOneShot lays short sounds over each
// other without taking the source's clip; AudioListener::volume is the master level.
// The backend that owns the sound device attaches it with its hooks
// (engine/internal/BackendHooks.h); without one, sources keep their state silently.

#include "engine/Component.h"

namespace zg {

class AudioClip;
class AudioSource;

class AudioListener {
public:
    static inline float volume = 1.f;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void Play(AudioSource& source) = 0;
    virtual void Stop(AudioSource& source) = 0;
    virtual bool IsPlaying(const AudioSource& source) const = 0;
    // A sound nobody stops: the device may drop it when too many play already.
    virtual void PlayOneShot(const AudioClip& clip, float volume) {
        (void)clip;
        (void)volume;
    }
};

class AudioSource final : public Behaviour {
public:
    ~AudioSource() override;

    const AudioClip* clip = nullptr;
    float volume = 1.f;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    bool isPlaying() const;
    // Plays clip once at volume * volumeScale, over whatever this source plays.
    void PlayOneShot(const AudioClip* clip, float volumeScale = 1.f);
    int oneShotCount() const { return _oneShotCount; }
    // How many times Play started a clip; the last clip started.
    int playCount() const { return _playCount; }
    const AudioClip* lastPlayed() const { return _lastPlayed; }

private:
    int _playCount = 0;
    int _oneShotCount = 0;
    const AudioClip* _lastPlayed = nullptr;
    bool _playing = false;
};

} // namespace zg
