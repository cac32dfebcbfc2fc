#pragma once
// Engine runs the game: one Tick per frame, in this order:
//  1. real time moves on by the frame's real delta; what other threads posted
//     to the MainThreadDispatcher and is due by then (it waits for its
//     producers); the store looks for writes another process committed;
//  2. a scene load requested during the previous frame (objects kept with
//     DontDestroyOnLoad stay);
//  3. input: the events that backends, tests and tools queued since the last
//     frame become this frame's Input state; then the user interface is laid
//     out, its EventSystem delivers the frame's pointer events and its scroll
//     views move, on real time, so the interface works while the game is paused;
//  4. time: the real delta clamped to Time::maximumDeltaTime, then scaled by
//     Time::timeScale;
//  5. fixed steps of Time::fixedDeltaTime while the accumulated game time
//     allows: pending Starts, FixedUpdate, sequences waiting for a fixed step,
//     the physics step and its contact events;
//  6. pending Starts, Update, due delayed calls, due sequences;
//  7. LateUpdate;
//  8. the draw list, the user interface's screen layer last, is built and
//     handed to the attached backend, if it draws;
//  9. destroys requested during the frame take effect: OnDisable and OnDestroy
//     of everything that goes, then all of it leaves its parents at once.
// Behaviours are called in the order they were created. There is one Engine at
// a time; the static services (Time, SceneManager, Destroy, ...) act on it.
//
// This is the face of the engine for the program that owns the loop (the app,
// tests, benchmarks). Backends attach through engine/internal/BackendHooks.h;
// game code never needs more than the static services.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zg {

class Scene;
class Assets;

namespace detail {
class EngineCore;
}

struct EngineConfig {
    std::string assetsDir = "assets";
    uint32_t seed = 0;
};

class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that exists; stops with a message when there is none.
    static Engine& Get();
    static Engine* Current() { return _current; }

    // Replaces the active scene at once (start-up, tests). On bad data returns
    // false with the loader's message in error and leaves the current scene alone.
    bool LoadSceneNow(const std::string& name, std::string& error);
    // Takes effect at step 2 of the next frame.
    void RequestSceneLoad(const std::string& name);
    // An empty scene named name becomes active.
    void NewScene(const std::string& name);

    void Tick(float realDelta);

    Scene& activeScene();
    Scene& persistentScene();
    Assets& assets();
    const EngineConfig& config() const { return _config; }
    // The last scene load request that failed, for the caller that owns the loop.
    const std::string& lastLoadError() const;

    // Runs when this engine goes away, after its scenes are gone: static state
    // that belongs to one run (object pools, say) clears itself here, so the
    // next engine in the same process starts clean. Last added, first run.
    void OnShutdown(std::function<void()> fn);

    // The engine's own services, for the engine, backends and tools
    // (engine/internal/EngineCore.h).
    detail::EngineCore& core() { return *_core; }

private:
    static inline Engine* _current = nullptr;
    EngineConfig _config;
    std::unique_ptr<detail::EngineCore> _core;
};

} // namespace zg
