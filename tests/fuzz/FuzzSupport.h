#pragma once
// What the libFuzzer targets share: one engine over the game's own assets
// folder, with every component the game registers, made once per process and
// kept to its end (a fuzz run never ends it cleanly), and quiet, since every
// rejected input would otherwise print its message.

#include "engine/Engine.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zg::fuzz {

Engine& GameEngine();

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace zg::fuzz
