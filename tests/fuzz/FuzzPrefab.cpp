// Any text as a prefab file: read, then copied twice into a scene (each copy's
// references must point into itself), then the scene goes and the prefab with it.

#include "FuzzSupport.h"

#include "engine/Prefab.h"
#include "engine/internal/TextLoader.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zg::Engine& engine = zg::fuzz::GameEngine();
    std::string error;
    std::unique_ptr<zg::Prefab> prefab =
        zg::detail::TextLoader::ReadPrefab(engine, "Fuzz", zg::fuzz::Text(data, size), error);
    if (!prefab) return 0;
    engine.NewScene("Fuzz");
    zg::Instantiate(prefab.get());
    zg::Instantiate(prefab.get());
    engine.NewScene("Empty");
    return 0;
}
