#include "FuzzSupport.h"

#include "backends/headless/HeadlessBackend.h"
#include "engine/Log.h"
#include "game/Scripts/GameComponents.h"

#include <memory>

namespace zg::fuzz {
namespace {

struct World {
    std::unique_ptr<Engine> engine;
    // Behaviours that ask for the backend's services at Awake find one.
    std::unique_ptr<HeadlessBackend> backend;
};

} // namespace

Engine& GameEngine() {
    static World* world = [] {
        Debug::SetConsole(false);
        RegisterAllComponents();
        auto* w = new World;
        w->engine = std::make_unique<Engine>(EngineConfig{ZG_ASSETS_DIR, 1});
        w->backend = std::make_unique<HeadlessBackend>(*w->engine);
        return w;
    }();
    return *world->engine;
}

} // namespace zg::fuzz
