#pragma once
// MusicLoop starts its object's AudioSource looping when the scene starts: the
// scene's music. Its volume follows the master level like every other sound.

#include "engine/MonoBehaviour.h"

namespace zg {

class MusicLoop : public MonoBehaviour {
public:
    void Start() override;
};

} // namespace zg
