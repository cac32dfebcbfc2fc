/*
 * Sends playback to the device when there is one; without it, _playing alone records the state,
 * and a source with no clip ignores Play.
 */
#include "engine/Audio.h"

namespace zg {

AudioSource::~AudioSource() {
    if (device && _playing) device->Stop(*this);
}

void AudioSource::Play() {
    if (!clip) return;
    ++_playCount;
    _lastPlayed = clip;
    _playing = true;
    if (device) device->Play(*this);
}

void AudioSource::Stop() {
    if (device && _playing) device->Stop(*this);
    _playing = false;
}

bool AudioSource::isPlaying() const { return device ? device->IsPlaying(*this) : _playing; }

} // namespace zg
