#pragma once
// Engine runs the game: one Tick per frame, in this order:
//  1. what other threads posted to the MainThreadDispatcher;
//  2. a scene load requested during the previous frame;
//  3. input (the backend has filled Input; edges are computed here);
//  4. time: the real delta clamped to maximumDeltaTime, then scaled by timeScale;
//  5. fixed steps of fixedDeltaTime while the accumulated game time allows:
//     pending Starts, FixedUpdate, sequences waiting for a fixed step, the
//     physics step and its contact events;
//  6. pending Starts, Update, due delayed calls, due sequences;
//  7. LateUpdate;
//  8. render (the backend's render hook);
//  9. destroys requested during the frame take effect.
// Behaviours are called in the order they were created. There is one Engine at
// a time; the static services (Time, SceneManager, Destroy, ...) act on it.

#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zg {

class Scene;
class GameObject;
class Assets;
class Prefab;
class PhysicsWorld;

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

    static Engine& Get();
    static Engine* Current() { return _current; }

    // Replaces the active scene at once (start-up, tests). On bad data returns
    // false with the loader's message in error and leaves the current scene alone.
    bool LoadSceneNow(const std::string& name, std::string& error);
    void RequestSceneLoad(const std::string& name) { _pendingScene = name; }
    // An empty scene named name becomes active.
    void NewScene(const std::string& name);

    void Tick(float realDelta);

    Scene& activeScene() { return *_active; }
    Scene& persistentScene() { return *_persistent; }
    Assets& assets() { return *_assets; }
    const EngineConfig& config() const { return _config; }
    // The last scene load request that failed, for the caller that owns the loop.
    const std::string& lastLoadError() const { return _lastLoadError; }

    // The colliders and bodies of every scene; stepped in each fixed step.
    PhysicsWorld& physics() { return *_physics; }
    // Called at frame step 8 by whichever backend draws.
    std::function<void()> render;

    // The engine's own services used by GameObject, MonoBehaviour and the loader.
    void Register(MonoBehaviour* b);
    void Activated(MonoBehaviour* b);
    void Deactivated(MonoBehaviour* b);
    void RequestDestroy(GameObject* obj, float delay);
    void RequestDestroy(Component* c);
    void Keep(GameObject* obj);
    // Runs Awake and OnEnable over a freshly built, active subtree.
    void Awaken(GameObject& root);
    void StartCoroutine(MonoBehaviour* owner, Coroutine routine);
    void StopCoroutines(MonoBehaviour* owner);
    void Schedule(MonoBehaviour* owner, const MonoBehaviour::MethodKey& key, std::function<void()> fn,
                  float delay, float interval);
    void Cancel(MonoBehaviour* owner, const MonoBehaviour::MethodKey* key);
    bool Pending(const MonoBehaviour* owner, const MonoBehaviour::MethodKey& key) const;

private:
    struct Timer {
        Ref<MonoBehaviour> owner;
        MonoBehaviour::MethodKey key;
        std::function<void()> fn;
        double due;
        float interval; // < 0: once
        uint64_t order;
        bool cancelled = false;
    };
    struct Routine {
        Ref<MonoBehaviour> owner;
        Coroutine::Handle handle;
        bool cancelled = false;
    };
    struct DelayedDestroy {
        Ref<GameObject> obj;
        double due;
    };

    void RunStarts();
    void ResumeRoutines(WaitKind kind);
    void Resume(size_t index);
    // Destroys the frames of sequences that finished, were stopped or lost their owner.
    void DropEndedRoutines();
    void RunTimers();
    void ApplyDestroys();
    void Disable(GameObject& obj);
    void CallOnDestroy(GameObject& obj);
    void RemoveDeadBehaviours();
    void UnloadScene(Scene& scene);
    void FixedStep();

    static inline Engine* _current = nullptr;

    EngineConfig _config;
    std::unique_ptr<Assets> _assets;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _persistent;
    std::unique_ptr<PhysicsWorld> _physics;
    std::vector<MonoBehaviour*> _behaviours;
    std::vector<MonoBehaviour*> _pendingStarts;
    std::vector<Timer> _timers;
    std::vector<Routine> _routines;
    std::vector<Ref<GameObject>> _destroyQueue;
    std::vector<Ref<Component>> _componentDestroyQueue;
    std::vector<DelayedDestroy> _delayedDestroys;
    std::string _pendingScene;
    std::string _lastLoadError;
    uint64_t _timerOrder = 0;
    int64_t _fixedSteps = 0;
};

} // namespace zg
