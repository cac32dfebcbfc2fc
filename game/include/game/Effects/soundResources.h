#pragma once
// soundResources is the scene's sound player: play loads a sound by name from
// "sounds/" and plays it on this object's one AudioSource, so a new sound
// replaces one still playing. It keeps only the last clip it loaded.
// Cue is for the game's events (a shot, a coin, a gate): a one-shot laid over
// what plays, through the enabled player of the scene, so a crowd's shots
// overlap and the sound device decides how many of them are heard.

#include "engine/MonoBehaviour.h"

#include <string>
#include <unordered_map>

namespace zg {

class AudioClip;

class soundResources : public MonoBehaviour {
public:
    const AudioClip* clip = nullptr;

    void play(const std::string& str);
    void PlayAudioClip();

    // Plays the sound named str once over anything playing; nothing without a player.
    static void Cue(const std::string& str, float volume = 1.f);
    void playOneShot(const std::string& str, float volume = 1.f);

    void OnEnable() override;
    void OnDisable() override;

private:
    const AudioClip* Find(const std::string& str);
    // Missing sounds are remembered as null, so each is reported once.
    std::unordered_map<std::string, const AudioClip*> _cues;
    static inline soundResources* _current = nullptr;
};

} // namespace zg
