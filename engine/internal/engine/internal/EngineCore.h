#pragma once
// EngineCore is the inside of the Engine: the scenes, the per-hook behaviour
// lists, the timer queue and the sequences, the destroy queues, physics, the
// registered renderers, the user interface, the input queue and the attached
// backend's hooks. The
// engine's own classes, the scene loader, backends, tools and tests reach it
// through Engine::core(); game code never does.
//
// Invariants:
//  - a behaviour is in the list of a frame hook exactly when its type
//    overrides that hook, from the moment it is added until its object or it
//    is destroyed; the lists keep creation order and drop the dead once, at
//    the end of the frame's destroys, before any memory is freed;
//  - Start is queued once, at the first OnEnable;
//  - nothing here is static: a second engine in the same process starts clean.

#include "engine/Engine.h"
#include "engine/internal/BackendHooks.h"
#include "engine/internal/DrawList.h"
#include "engine/internal/HookList.h"
#include "engine/internal/InputQueue.h"
#include "engine/internal/SequenceRunner.h"
#include "engine/internal/TimerQueue.h"

#include "engine/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zg {

class Assets;
class Component;
class GameObject;
class MonoBehaviour;
class PhysicsWorld;
class RenderWorld;
class Scene;
class UiWorld;

namespace detail {

class EngineCore {
public:
    explicit EngineCore(const EngineConfig& config);
    ~EngineCore();
    EngineCore(const EngineCore&) = delete;
    EngineCore& operator=(const EngineCore&) = delete;

    // ---- the frame (Engine.h lists the steps)
    void Tick(float realDelta);

    // ---- scenes
    Scene& activeScene() { return *_active; }
    Scene& persistentScene() { return *_persistent; }
    Assets& assets() { return *_assets; }
    bool LoadSceneNow(const std::string& name, std::string& error);
    void RequestSceneLoad(const std::string& name) { _pendingScene = name; }
    void NewScene(const std::string& name);
    const std::string& lastLoadError() const { return _lastLoadError; }
    // Top-level objects only; the object moves to the scene that survives loads.
    void Keep(GameObject& obj);

    // ---- behaviours
    // Adds b to the lists of the hooks its type overrides.
    void Register(MonoBehaviour& b);
    // b's object became active, or b became enabled on an active object.
    void Activated(MonoBehaviour& b);
    void Deactivated(MonoBehaviour& b);
    // Runs Awake and OnEnable over a freshly built subtree that is not yet live.
    void Awaken(GameObject& root);
    void RequestDestroy(GameObject& obj, float delay);
    void RequestDestroy(Component& c);
    TimerQueue& timers() { return _timers; }
    SequenceRunner& sequences() { return _sequences; }

    // ---- services
    PhysicsWorld& physics() { return *_physics; }
    RenderWorld& renderers() { return *_renderers; }
    UiWorld& ui() { return *_ui; }
    InputQueue& input() { return _input; }

    // ---- the backend
    void AttachBackend(BackendHooks hooks);
    void DetachBackend();
    const BackendHooks& hooks() const { return _hooks; }
    // The list the last frame drew (empty while nothing draws).
    const DrawList& drawList() const { return _drawList; }

    void OnShutdown(std::function<void()> fn) { _shutdown.push_back(std::move(fn)); }
    // Called by Engine's destructor, while the engine is still current.
    void Shutdown();

private:
    friend class TextLoader;
    // text null: the scene's file.
    bool LoadSceneText(const std::string& name, const std::string* text, std::string& error);
    struct DelayedDestroy {
        double due;
        uint64_t order;
        Ref<GameObject> obj;
    };

    void FixedStep();
    void RunStarts();
    void RunDelayedDestroys(double now);
    void ApplyDestroys();
    // Deactivates the subtree: OnDisable for every running behaviour in it.
    void Disable(GameObject& obj);
    void CallOnDestroy(GameObject& obj);
    // Marks the subtree dead and collects it, children after their parent.
    void MarkDead(GameObject& obj, std::vector<GameObject*>& out);
    // Drops dead behaviours from every list; then frees what was destroyed.
    void Sweep();
    void UnloadScene(Scene& scene);

    std::unique_ptr<Assets> _assets;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _persistent;
    std::unique_ptr<PhysicsWorld> _physics;
    std::unique_ptr<RenderWorld> _renderers;
    std::unique_ptr<UiWorld> _ui;

    HookList _fixedUpdates{HookList::Which::FixedUpdate};
    HookList _updates{HookList::Which::Update};
    HookList _lateUpdates{HookList::Which::LateUpdate};
    std::vector<MonoBehaviour*> _pendingStarts;
    bool _sweepNeeded = false;
    TimerQueue _timers;
    SequenceRunner _sequences;
    InputQueue _input;

    std::vector<Ref<GameObject>> _destroyQueue;
    std::vector<Ref<Component>> _componentDestroyQueue;
    std::vector<DelayedDestroy> _delayedDestroys; // a heap by due time, then order
    uint64_t _delayedOrder = 0;
    // Destroyed this frame, freed by Sweep once the lists no longer point at them.
    std::vector<std::unique_ptr<Component>> _deadComponents;

    std::string _pendingScene;
    std::string _lastLoadError;
    // Why the project settings could not be read: every scene load reports it,
    // since a scene read against the defaults would fail for the wrong reason.
    std::string _projectError;
    int64_t _fixedSteps = 0;

    BackendHooks _hooks;
    DrawList _drawList;
    std::vector<std::function<void()>> _shutdown;
};

} // namespace detail
} // namespace zg
