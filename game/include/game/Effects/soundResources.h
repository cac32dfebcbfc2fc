#pragma once
// soundResources is the scene's sound player: play loads a sound by name from
// "sounds/" and plays it on this object's one AudioSource, so a new sound
// replaces one still playing. It keeps only the last clip it loaded.

#include "engine/MonoBehaviour.h"

#include <string>

namespace zg {

class AudioClip;

class soundResources : public MonoBehaviour {
public:
    const AudioClip* clip = nullptr;

    void play(const std::string& str);
    void PlayAudioClip();
};

} // namespace zg
