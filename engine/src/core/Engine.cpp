/*
 * Allows one engine at a time and forwards calls to the EngineCore it owns. Creating a second
 * engine, or calling Get without one, aborts.
 */
#include "engine/Engine.h"

#include "engine/internal/EngineCore.h"

#include <cstdio>
#include <cstdlib>

namespace zg {

Engine::Engine(EngineConfig config) : _config(std::move(config)) {
    if (_current) {
        std::fprintf(stderr, "zg::Engine: only one engine may exist at a time; destroy the first one\n");
        std::abort();
    }
    // Set before the core is built, so code run by the core's constructor can already find this
    // engine, though its core is still null.
    _current = this;
    _core = std::make_unique<detail::EngineCore>(_config);
}

Engine::~Engine() {
    // Shutdown runs while _core and _current are still set, because the OnDisable and OnDestroy
    // hooks it calls may go through Engine::Get.
    _core->Shutdown();
    _core.reset();
    _current = nullptr;
}

Engine& Engine::Get() {
    if (!_current) {
        std::fprintf(stderr, "zg::Engine::Get: no engine exists; construct a zg::Engine first\n");
        std::abort();
    }
    return *_current;
}

bool Engine::LoadSceneNow(const std::string& name, std::string& error) {
    return _core->LoadSceneNow(name, error);
}
void Engine::RequestSceneLoad(const std::string& name) {
    _core->RequestSceneLoad(name);
}
void Engine::NewScene(const std::string& name) {
    _core->NewScene(name);
}
void Engine::Tick(float realDelta) {
    _core->Tick(realDelta);
}
Scene& Engine::activeScene() {
    return _core->activeScene();
}
Scene& Engine::persistentScene() {
    return _core->persistentScene();
}
Assets& Engine::assets() {
    return _core->assets();
}
const std::string& Engine::lastLoadError() const {
    return _core->lastLoadError();
}
void Engine::OnShutdown(std::function<void()> fn) {
    _core->OnShutdown(std::move(fn));
}

} // namespace zg
