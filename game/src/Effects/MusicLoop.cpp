/*
 * Starts the object's AudioSource as looping music; without a source or a clip it only logs a
 * warning.
 */
#include "game/Effects/MusicLoop.h"

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace zg {

void MusicLoop::Start() {
    AudioSource* source = GetComponent<AudioSource>();
    if (!source || !source->clip) {
        Debug::LogWarning("{0}: MusicLoop has no AudioSource with a clip", gameObject().name);
        return;
    }
    source->loop = true;
    source->Play();
}

} // namespace zg
