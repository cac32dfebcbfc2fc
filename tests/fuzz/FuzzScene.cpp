// Any text as a scene file of the game's assets folder: read, built and
// woken, as a scene load does; then the next input replaces it.

#include "FuzzSupport.h"

#include "engine/internal/TextLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zg::Engine& engine = zg::fuzz::GameEngine();
    std::string error;
    zg::detail::TextLoader::LoadScene(engine, "Fuzz", zg::fuzz::Text(data, size), error);
    return 0;
}
