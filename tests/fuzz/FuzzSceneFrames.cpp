// Any text as a scene file of the game's assets folder and, when it loads, a
// few frames of it as a window runs them: behaviours started and updated, the
// user interface laid out and its screen layer built into the draw list, which
// a backend that draws nothing is handed. Each input gets an engine of its
// own, so that what one input left behind (objects kept across loads, the
// game's static state) never decides what the next does, and a crash's input
// alone brings the crash back.

#include "backends/Backend.h"
#include "backends/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/internal/BackendHooks.h"
#include "engine/internal/EngineCore.h"
#include "engine/internal/TextLoader.h"
#include "game/Scripts/GameComponents.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Enough for the first frame's Starts, a frame of Updates after them and a
// scene load one of them may have asked for.
constexpr int FuzzFrames = 3;

zg::detail::BackendHooks DrawNothing() {
    zg::detail::BackendHooks hooks;
    hooks.draw = [](const zg::detail::DrawList&) {};
    // A scene's behaviour may open an address; a fuzz run never starts a browser.
    hooks.openURL = [](const std::string&) { return false; };
    return hooks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        zg::Debug::SetConsole(false);
        zg::RegisterAllComponents();
        return true;
    }();
    (void)ready;
    zg::Engine engine(zg::EngineConfig{ZG_ASSETS_DIR, 1});
    zg::HeadlessBackend backend(engine);
    engine.core().AttachBackend(DrawNothing());
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!zg::detail::TextLoader::LoadScene(engine, "Fuzz", text, error)) return 0;
    backend.Step(FuzzFrames, true);
    return 0;
}
