/*
 * Runs the life of scenes and behaviours and the order of a frame. Behaviours enter the hook lists
 * through Register, are switched on by Activated, started from _pendingStarts and called from Tick
 * and FixedStep. Destroys are deferred: requests wait in queues until ApplyDestroys, at the end of
 * the tick, runs the callbacks and marks objects dead. Sweep then clears the lists that point at
 * them before their memory is freed. Unloading a scene does the same work at once, without the
 * queues.
 */
#include "engine/internal/EngineCore.h"

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MainThreadDispatcher.h"
#include "engine/PlayerPrefs.h"
#include "engine/Project.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/internal/UiWorld.h"

#include "physics/PhysicsWorld.h"
#include "render/RenderWorld.h"
#include "scene/SceneLoader.h"

#include <algorithm>

namespace zg::detail {

EngineCore::EngineCore(const EngineConfig& config)
    : _assets(std::make_unique<Assets>(config.assetsDir)), _active(std::make_unique<Scene>("")),
      _persistent(std::make_unique<Scene>("DontDestroyOnLoad")), _renderers(std::make_unique<RenderWorld>()),
      _ui(std::make_unique<UiWorld>()) {
    // These are statics, so they outlive an engine; without the reset a second engine would carry
    // on from the first one's clock.
    Time::_time = Time::_fixedTime = 0;
    Time::_delta = 0;
    Time::_realtime = 0;
    Time::_frameCount = 0;
    Time::_inFixed = false;
    Time::timeScale = 1.f;
    Time::maximumDeltaTime = 1.f / 3.f;
    Time::fixedDeltaTime = 0.02f;
    _input.Reset();
    Random::InitState(config.seed);
    // Reported by the scene loads that would otherwise fail for the wrong reason.
    Project::Current().Load(config.assetsDir, _projectError);
    // After the project: the world reads the layer collision matrix once.
    _physics = std::make_unique<PhysicsWorld>();
}

EngineCore::~EngineCore() = default;

void EngineCore::Shutdown() {
    // Scenes go first, while timers, sequences and the dispatcher can still be used by OnDisable
    // and OnDestroy. Clearing those afterwards also drops whatever such callbacks added.
    UnloadScene(*_active);
    UnloadScene(*_persistent);
    _timers.Clear();
    _sequences.Clear();
    MainThreadDispatcher::Clear();
    for (auto it = _shutdown.rbegin(); it != _shutdown.rend(); ++it)
        if (*it) (*it)();
    _shutdown.clear();
}

// ---- scenes

void EngineCore::NewScene(const std::string& name) {
    UnloadScene(*_active);
    _active = std::make_unique<Scene>(name);
}

bool EngineCore::LoadSceneNow(const std::string& name, std::string& error) {
    return LoadSceneText(name, nullptr, error);
}

bool EngineCore::LoadSceneText(const std::string& name, const std::string* text, std::string& error) {
    if (!_projectError.empty()) {
        error = _projectError;
        return false;
    }
    std::unique_ptr<SceneDesc> desc = text ? SceneLoader::ReadSceneText(*_assets, name, *text, error)
                                           : SceneLoader::ReadScene(*_assets, name, error);
    // The old scene is unloaded only once the new one has been read, so a failed read leaves the
    // current scene as it was.
    if (!desc) return false;
    UnloadScene(*_active);
    _active = std::make_unique<Scene>(name);
    std::vector<GameObject*> roots = SceneLoader::Build(*desc, *_active);
    // Every Awake and OnEnable of the scene runs before any Start.
    for (GameObject* root : roots)
        Awaken(*root);
    return true;
}

void EngineCore::UnloadScene(Scene& scene) {
    for (GameObject* root : scene.GetRootGameObjects()) {
        if (!root->_dead) {
            Disable(*root);
            CallOnDestroy(*root);
        }
    }
    // Covers objects the walk from the roots did not reach, such as ones created by the callbacks
    // above, so that no behaviour of this scene stays unmarked.
    for (const std::unique_ptr<GameObject>& o : scene._objects) {
        o->_dead = true;
        for (const std::unique_ptr<Component>& c : o->_components)
            if (MonoBehaviour* b = AsMonoBehaviour(c.get())) b->_destroyed = true;
    }
    // Forced, because Sweep returns at once without the flag, and the hook lists may still point
    // into this scene.
    _sweepNeeded = true;
    Sweep();
    // Children first, so no object is deleted while a child still points at it.
    for (const std::unique_ptr<GameObject>& o : scene._objects)
        o->_transform->_children.clear();
    scene._objects.clear();
}

void EngineCore::Keep(GameObject& obj) {
    if (obj.transform().parent()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root objects: {0}", obj.name);
        return;
    }
    // NewScene and LoadSceneNow unload only the active scene, so the object and its children
    // outlive a scene change.
    obj.MoveToScene(_persistent.get());
}

// ---- behaviours

void EngineCore::Register(MonoBehaviour& b) {
    if (b.Overrides(HookFixedUpdate)) _fixedUpdates.Add(b);
    if (b.Overrides(HookUpdate)) _updates.Add(b);
    if (b.Overrides(HookLateUpdate)) _lateUpdates.Add(b);
}

void EngineCore::Awaken(GameObject& root) {
    Transform* p = root.transform().parent();
    root.UpdateActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

// Awake runs once, on the first activation, even for a disabled behaviour; OnEnable also needs it
// enabled. _running lasts from OnEnable to OnDisable, and _live means running and already started.
void EngineCore::Activated(MonoBehaviour& b) {
    if (!b._awoken) {
        b._awoken = true;
        b.Awake();
    }
    // Tested after Awake, which may have switched the behaviour or its object off, or already
    // brought it to running through a nested call.
    if (b._running || !b.enabled() || !b.gameObject().activeInHierarchy()) return;
    b._running = true;
    b._live = b._started;
    b.OnEnable();
    if (b._started || b._startQueued) return;
    // A type with neither a Start nor a frame hook has nothing to wait for: a
    // soldier's renderers, collider and body start at once instead of queueing.
    if (!b.Overrides(HookStart | HookFixedUpdate | HookUpdate | HookLateUpdate)) {
        // Copies _running instead of writing true, because OnEnable may have disabled the
        // behaviour again.
        b._started = b._live = b._running;
        return;
    }
    // Keeps a behaviour that is switched off and on before its Start from being queued twice.
    b._startQueued = true;
    _pendingStarts.push_back(&b);
}

void EngineCore::Deactivated(MonoBehaviour& b) {
    // Ahead of the _running test, so sequences are stopped even when the behaviour is not running.
    if (b._sequences) _sequences.StopAll(b);
    if (!b._running) return;
    // Cleared before the callback, so a nested Deactivated from OnDisable returns early and does
    // not call it again.
    b._running = b._live = false;
    b.OnDisable();
}

void EngineCore::RunStarts() {
    // By index, because a Start may activate more behaviours, which join this list and start in
    // the same pass; growth would invalidate an iterator.
    for (size_t i = 0; i < _pendingStarts.size(); ++i) {
        MonoBehaviour* b = _pendingStarts[i];
        b->_startQueued = false;
        // A behaviour disabled before its turn is skipped with its queued flag already cleared, so
        // the next Activated can queue it again.
        if (b->_destroyed || b->_started || !b->_running) continue;
        b->_started = b->_live = true;
        b->Start();
    }
    _pendingStarts.clear();
}

// ---- destroy

void EngineCore::RequestDestroy(GameObject& obj, float delay) {
    if (delay > 0.f) {
        _delayedDestroys.push_back(DelayedDestroy{Time::timeAsDouble() + delay, _delayedOrder++, &obj});
        // The comparison is reversed to put the earliest due time at the front. Equal times fall
        // back to order: of two destroys due at 5.0, the one asked for first runs first.
        std::push_heap(_delayedDestroys.begin(), _delayedDestroys.end(),
                       [](const DelayedDestroy& a, const DelayedDestroy& b) {
                           return a.due != b.due ? a.due > b.due : a.order > b.order;
                       });
        return;
    }
    if (obj._destroyPending) return;
    obj._destroyPending = true;
    _destroyQueue.emplace_back(&obj);
}

void EngineCore::RequestDestroy(Component& c) {
    if (&c == &c.gameObject().transform()) {
        Debug::LogError("a Transform cannot be destroyed; destroy its GameObject: {0}", c.name());
        return;
    }
    if (c._destroyPending) return;
    c._destroyPending = true;
    _componentDestroyQueue.emplace_back(&c);
}

void EngineCore::RunDelayedDestroys(double now) {
    const auto later = [](const DelayedDestroy& a, const DelayedDestroy& b) {
        return a.due != b.due ? a.due > b.due : a.order > b.order;
    };
    while (!_delayedDestroys.empty() && _delayedDestroys.front().due <= now) {
        std::pop_heap(_delayedDestroys.begin(), _delayedDestroys.end(), later);
        Ref<GameObject> obj = _delayedDestroys.back().obj;
        _delayedDestroys.pop_back();
        // The object may have gone before its delay ran out, hence the check. Otherwise it joins
        // the normal queue, which ApplyDestroys empties later in the tick.
        if (GameObject* o = obj.Get()) RequestDestroy(*o, 0.f);
    }
}

void EngineCore::Disable(GameObject& obj) {
    if (!obj._activeInHierarchy) return;
    // Cleared before the callbacks, so OnDisable already sees the object as inactive. The loops go
    // by index because callbacks may add components or children.
    obj._activeInHierarchy = false;
    for (size_t i = 0; i < obj._components.size(); ++i)
        if (MonoBehaviour* b = AsMonoBehaviour(obj._components[i].get())) Deactivated(*b);
    for (size_t i = 0; i < obj._transform->_children.size(); ++i)
        Disable(obj._transform->_children[i]->gameObject());
}

// Only behaviours that had Awake get OnDestroy. _destroyed is set before the call, so a second
// walk over the same object does not repeat it.
void EngineCore::CallOnDestroy(GameObject& obj) {
    for (size_t i = 0; i < obj._components.size(); ++i)
        if (MonoBehaviour* b = AsMonoBehaviour(obj._components[i].get()); b && b->_awoken && !b->_destroyed) {
            b->_destroyed = true;
            if (b->_sequences) _sequences.StopAll(*b);
            b->OnDestroy();
        }
    for (size_t i = 0; i < obj._transform->_children.size(); ++i)
        CallOnDestroy(obj._transform->_children[i]->gameObject());
}

void EngineCore::MarkDead(GameObject& obj, std::vector<GameObject*>& out) {
    obj._dead = true;
    // CallOnDestroy skips behaviours that never woke, yet Register has already put them in the
    // hook lists, so they need the mark here.
    for (const std::unique_ptr<Component>& c : obj._components)
        if (MonoBehaviour* b = AsMonoBehaviour(c.get())) b->_destroyed = true;
    out.push_back(&obj);
    for (Transform* c : obj.transform().children())
        MarkDead(c->gameObject(), out);
}

// Works in rounds: a queue is swapped out before it is walked, so requests made by callbacks land
// in the emptied one and are met later in the pass. After 64 rounds the rest waits for the next
// call, so callbacks that keep destroying new things cannot hold the frame forever.
void EngineCore::ApplyDestroys() {
    // OnDisable and OnDestroy may ask for more destroys; those happen in this pass too.
    bool objectsDied = false;
    for (int round = 0; round < 64 && (!_destroyQueue.empty() || !_componentDestroyQueue.empty()); ++round) {
        // Kept from frame to frame, as the queues they swap with are: a battle
        // whose zombies die every few frames then destroys without allocating.
        static std::vector<Ref<Component>> comps;
        comps.clear();
        comps.swap(_componentDestroyQueue);
        for (Ref<Component>& rc : comps) {
            Component* c = rc.Get();
            // If the owner died in an earlier round, the component goes with it.
            if (!c || c->gameObject()._dead) continue;
            GameObject& owner = c->gameObject();
            if (MonoBehaviour* b = AsMonoBehaviour(c)) {
                Deactivated(*b);
                if (b->_awoken && !b->_destroyed) b->OnDestroy();
                b->_destroyed = true;
                // Deactivated stopped the sequences once; OnDestroy may have begun another.
                if (b->_sequences) _sequences.StopAll(*b);
            }
            // Out of its object's list now, so lookups no longer find it; freed by Sweep.
            ComponentList& list = owner._components;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    // Moved aside and not deleted, because the hook lists and _pendingStarts may
                    // still point at it.
                    _deadComponents.push_back(std::move(*it));
                    list.erase(it);
                    break;
                }
            _sweepNeeded = true;
        }
        static std::vector<Ref<GameObject>> objs;
        static std::vector<GameObject*> subtree;
        static std::vector<Transform*> leaving;
        objs.clear();
        objs.swap(_destroyQueue);
        leaving.clear();
        for (Ref<GameObject>& ro : objs) {
            GameObject* o = ro.Get();
            // Also skips an object whose ancestor came earlier in this loop, since MarkDead has
            // covered the whole subtree.
            if (!o || o->_dead) continue;
            Disable(*o);
            CallOnDestroy(*o);
            subtree.clear();
            MarkDead(*o, subtree);
            // Only the top of a dead subtree has to leave a parent's child list.
            leaving.push_back(o->_transform);
            objectsDied = true;
            _sweepNeeded = true;
        }
        // Together, after every OnDisable and OnDestroy of the pass: a squad that
        // loses a thousand soldiers at once is swept once, not a thousand times.
        Transform::DetachAll(leaving);
        comps.clear();
        objs.clear();
    }
    if (!_sweepNeeded) return;
    // Must come before the erase below, which frees the behaviours that the hook lists still point
    // at.
    Sweep();
    if (!objectsDied) return;
    for (Scene* scene : {_active.get(), _persistent.get()}) {
        std::vector<std::unique_ptr<GameObject>>& list = scene->_objects;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const std::unique_ptr<GameObject>& o) { return o->_dead; }),
                   list.end());
    }
}

void EngineCore::Sweep() {
    if (!_sweepNeeded) return;
    _sweepNeeded = false;
    for (HookList* list : {&_fixedUpdates, &_updates, &_lateUpdates})
        list->RemoveDead();
    _pendingStarts.erase(std::remove_if(_pendingStarts.begin(), _pendingStarts.end(),
                                        [](const MonoBehaviour* b) { return b->_destroyed; }),
                         _pendingStarts.end());
    // After the lists above have let go, since clearing this frees the components.
    _deadComponents.clear();
    _sequences.DropEnded();
}

// ---- the backend

void EngineCore::AttachBackend(BackendHooks hooks) {
    _hooks = std::move(hooks);
}

void EngineCore::DetachBackend() {
    _hooks = BackendHooks{};
    _drawList.Clear();
}

// ---- the frame

void EngineCore::FixedStep() {
    Time::_inFixed = true;
    // Gives a behaviour woken since the last pass its Start before its first FixedUpdate.
    RunStarts();
    _fixedUpdates.Call();
    ++_fixedSteps;
    _sequences.SetClock(_fixedSteps, Time::_frameCount);
    _sequences.ResumeFixed(_fixedSteps);
    _physics->Step(Time::fixedDeltaTime);
    _physics->DeliverContacts();
    Time::_inFixed = false;
}

// Runs one frame. Destroys are applied after drawing, so an object destroyed in Update still
// exists during LateUpdate and while the frame is drawn.
void EngineCore::Tick(float realDelta) {
    Time::_realtime += std::max(0.f, realDelta);
    MainThreadDispatcher::RunDue(Time::_realtime);
    PlayerPrefs::Refresh();

    if (!_pendingScene.empty()) {
        std::string name;
        // Emptied before the load, so a request made by the new scene's Awake stays pending for
        // the next tick.
        name.swap(_pendingScene);
        std::string error;
        if (!LoadSceneNow(name, error)) {
            _lastLoadError = error;
            Debug::LogError("{0}", error);
        }
    }

    _input.BeginFrame();
    realDelta = std::max(0.f, realDelta);
    // Limits the catch-up after a stall: with a limit of 1/3, a step of 0.02 and a time scale of
    // 1, a 2 second frame runs 16 or 17 fixed steps instead of 100.
    const float clamped = std::min(realDelta, Time::maximumDeltaTime);
    // The UI moves on real time: it works while the game is paused.
    _ui->Step(_input.frameEvents(), clamped);

    Time::_delta = clamped * std::max(0.f, Time::timeScale);
    Time::_time += Time::_delta;

    const double step = Time::fixedDeltaTime;
    // Counting steps, not adding floats, keeps the fixed clock free of drift.
    while (static_cast<double>(_fixedSteps + 1) * step <= Time::_time + 1e-9) {
        Time::_fixedTime = static_cast<double>(_fixedSteps + 1) * step;
        FixedStep();
    }

    // A frame may have no fixed step, so this pass is needed to put Start before the first Update.
    RunStarts();
    _updates.Call();
    RunDelayedDestroys(Time::_time);
    _timers.RunDue(Time::_time);
    _sequences.ResumeFrame(Time::_time, Time::_frameCount);

    _lateUpdates.Call();

    if (_hooks.draw) {
        _renderers->Build(_drawList, _hooks.supportsImageEffects);
        _ui->Draw(_drawList.screen);
        _hooks.draw(_drawList);
    }

    ApplyDestroys();
    ++Time::_frameCount;
    _sequences.SetClock(_fixedSteps, Time::_frameCount);
}

} // namespace zg::detail
