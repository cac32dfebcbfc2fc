/*
 * Keeps a source's play state and counts, and passes requests to the current engine's audio device
 * if there is one. With no engine or no device, Play still marks the source as playing.
 */
#include "engine/Audio.h"

#include "engine/Engine.h"
#include "engine/internal/EngineCore.h"

namespace zg {

namespace {
AudioDevice* Device() {
    Engine* engine = Engine::Current();
    return engine ? engine->core().hooks().audio : nullptr;
}
} // namespace

AudioSource::~AudioSource() {
    if (AudioDevice* device = Device(); device && _playing) device->Stop(*this);
}

void AudioSource::Play() {
    if (!clip) return;
    ++_playCount;
    _lastPlayed = clip;
    _playing = true;
    if (AudioDevice* device = Device()) device->Play(*this);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot) return;
    ++_oneShotCount;
    if (AudioDevice* device = Device()) device->PlayOneShot(*oneShot, volume * volumeScale);
}

void AudioSource::Stop() {
    if (AudioDevice* device = Device(); device && _playing) device->Stop(*this);
    _playing = false;
}

bool AudioSource::isPlaying() const {
    AudioDevice* device = Device();
    // Without a device nothing here ends a clip, so the source counts as playing until Stop.
    return device ? device->IsPlaying(*this) : _playing;
}

} // namespace zg
