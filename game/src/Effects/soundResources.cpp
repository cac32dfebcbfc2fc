/*
 * Plays sounds loaded by name, in two ways that share the object's AudioSource, which is added if
 * missing. The play method swaps the source's clip and starts it, while Cue sends a one-shot with
 * its own volume to the component held in _current and is silent when there is none.
 */
#include "game/Effects/soundResources.h"

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/AudioClip.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace zg {

void soundResources::play(const std::string& str) {
    // Resources refuses names that would leave the assets folder; they read as missing.
    clip = Resources::Load<AudioClip>("sounds/" + str);
    if (!clip) {
        Debug::LogWarning("没有找到音乐文件sounds/{0}", str);
        return;
    }
    PlayAudioClip();
}

void soundResources::OnEnable() {
    _current = this;
}

void soundResources::OnDisable() {
    // If another component was enabled since, _current already points to that one and has to stay.
    if (_current == this) _current = nullptr;
}

void soundResources::Cue(const std::string& str, float volume) {
    if (_current) _current->playOneShot(str, volume);
}

const AudioClip* soundResources::Find(const std::string& str) {
    auto it = _cues.find(str);
    if (it != _cues.end()) return it->second;
    const AudioClip* found = Resources::Load<AudioClip>("sounds/" + str);
    if (!found) Debug::LogWarning("没有找到音乐文件sounds/{0}", str);
    // Missing sounds are stored too, as null, so a name that failed is not loaded or warned about
    // again on each cue.
    _cues.emplace(str, found);
    return found;
}

void soundResources::playOneShot(const std::string& str, float volume) {
    const AudioClip* cue = Find(str);
    if (!cue) return;
    AudioSource* source = GetComponent<AudioSource>();
    if (!source) source = gameObject().AddComponent<AudioSource>();
    source->PlayOneShot(cue, volume);
}

void soundResources::PlayAudioClip() {
    if (!clip) {
        Debug::LogError("222221");
        return;
    }
    AudioSource* source = GetComponent<AudioSource>();
    if (!source) source = gameObject().AddComponent<AudioSource>();
    source->clip = clip;
    source->Play();
}

} // namespace zg
