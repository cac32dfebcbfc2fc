#pragma once
// AudioClip is a sound from assets/sounds/<name>.wav or .ogg; the backend that
// plays it decodes it.

#include "engine/Assets.h"

namespace zg {

class AudioClip final : public Asset {};

} // namespace zg
