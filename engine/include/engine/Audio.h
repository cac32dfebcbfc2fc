#pragma once
// Sound as data: one AudioSource per object plays one clip at a time (a new
// Play replaces what is playing); AudioListener::volume is the master level.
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
    // How many times Play started a clip; the last clip started.
    int playCount() const { return _playCount; }
    const AudioClip* lastPlayed() const { return _lastPlayed; }

private:
    int _playCount = 0;
    const AudioClip* _lastPlayed = nullptr;
    bool _playing = false;
};

} // namespace zg
