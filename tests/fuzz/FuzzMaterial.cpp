// Any text as a material file, read against the game's assets (for its shader).

#include "FuzzSupport.h"

#include "engine/Material.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zg::Engine& engine = zg::fuzz::GameEngine();
    zg::Material material;
    std::string error;
    material.Read(zg::fuzz::Text(data, size), "Fuzz.json", engine.assets(), error);
    return 0;
}
