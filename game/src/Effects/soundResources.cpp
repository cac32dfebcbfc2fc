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
