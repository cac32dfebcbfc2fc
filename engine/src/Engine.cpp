/*
 * Runs the game: owns the scenes, drives behaviours through their life cycle, and keeps the
 * timers, coroutines and destroy queues. Tick is the heart of it, taking each frame through scene
 * load, fixed steps, Update, timers, coroutines, LateUpdate, rendering and destruction. Game code
 * can change these lists while they are being walked, so loops use indexes, removals are first
 * marked by flags, and memory is mostly freed at set points. _behaviours and _pendingStarts hold
 * raw pointers, so dead behaviours must leave them before their objects are deleted.
 */
#include "engine/Engine.h"

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThreadDispatcher.h"
#include "engine/PlayerPrefs.h"
#include "engine/Project.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"

#include "PhysicsWorld.h"
#include "SceneLoader.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace zg {

// The clock is static and outlives an engine, so the constructor calls this to keep a second
// engine from starting at the first one's time.
void Time::Reset() {
    _time = _fixedTime = 0;
    _delta = 0;
    _frameCount = 0;
    _inFixed = false;
    timeScale = 1.f;
    maximumDeltaTime = 1.f / 3.f;
    fixedDeltaTime = 0.02f;
}

Engine::Engine(EngineConfig config)
    : _config(std::move(config)), _assets(std::make_unique<Assets>(_config.assetsDir)),
      _active(std::make_unique<Scene>("")), _persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {
    if (_current) {
        std::fprintf(stderr, "zg::Engine: only one engine may exist at a time; destroy the first one\n");
        std::abort();
    }
    // Set before the rest of the set-up, so code called from here on can already reach the engine
    // through Get.
    _current = this;
    Time::Reset();
    Random::InitState(_config.seed);
    std::string error;
    // A project that fails to load is only a warning; the engine still starts.
    if (!Project::Current().Load(_config.assetsDir, error)) Debug::LogWarning("{0}", error);
    // After the project: the world reads the layer collision matrix once.
    _physics = std::make_unique<PhysicsWorld>();
}

Engine::~Engine() {
    // Scenes go while _current is still set, because OnDisable and OnDestroy may call Engine::Get,
    // which aborts without an engine; Collider::OnDisable does so.
    UnloadScene(*_active);
    UnloadScene(*_persistent);
    for (Routine& r : _routines)
        if (r.handle) r.handle.destroy();
    _routines.clear();
    _timers.clear();
    _current = nullptr;
}

Engine& Engine::Get() {
    if (!_current) {
        std::fprintf(stderr, "zg::Engine::Get: no engine exists; construct a zg::Engine first\n");
        std::abort();
    }
    return *_current;
}

// ---- scenes

void Engine::NewScene(const std::string& name) {
    UnloadScene(*_active);
    _active = std::make_unique<Scene>(name);
}

bool Engine::LoadSceneNow(const std::string& name, std::string& error) {
    // The file is read in full before the old scene is touched, so a missing or broken scene
    // leaves the current one running.
    std::unique_ptr<detail::SceneDesc> desc = detail::SceneLoader::ReadScene(*_assets, name, error);
    if (!desc) return false;
    UnloadScene(*_active);
    // The new scene is already the active one when its Awake calls run.
    _active = std::make_unique<Scene>(name);
    std::vector<GameObject*> roots = detail::SceneLoader::Build(*desc, *_active);
    // Every Awake and OnEnable of the scene runs before any Start.
    for (GameObject* root : roots) Awaken(*root);
    return true;
}

void Engine::UnloadScene(Scene& scene) {
    // Objects are destroyed newest first so that children made at run time go
    // before the parents they were attached to.
    for (GameObject* root : scene.GetRootGameObjects()) {
        // The callbacks for the whole scene run first, while all its objects still exist, so
        // OnDestroy can look at its neighbours.
        if (!root->_dead) {
            Disable(*root);
            CallOnDestroy(*root);
        }
    }
    // CallOnDestroy skips behaviours that never awoke, so this pass marks those too;
    // RemoveDeadBehaviours would otherwise leave pointers to them.
    for (const std::unique_ptr<GameObject>& o : scene._objects) {
        o->_dead = true;
        for (const std::unique_ptr<Component>& c : o->_components)
            if (auto* b = dynamic_cast<MonoBehaviour*>(c.get())) b->_destroyed = true;
    }
    RemoveDeadBehaviours();
    // Children first, so no object is deleted while a child still points at it.
    for (const std::unique_ptr<GameObject>& o : scene._objects) o->_transform->_children.clear();
    scene._objects.clear();
}

// Moves a root object to the persistent scene, which scene changes do not unload. A child is
// refused, since its parent would stay behind.
void Engine::Keep(GameObject* obj) {
    if (obj->transform().parent()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root objects: {0}", obj->name);
        return;
    }
    obj->MoveToScene(_persistent.get());
}

void Engine::Awaken(GameObject& root) {
    Transform* p = root.transform().parent();
    // A parentless object counts as having an active parent, so its own setting decides.
    root.UpdateActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

// ---- behaviours

void Engine::Register(MonoBehaviour* b) { _behaviours.push_back(b); }

void Engine::Activated(MonoBehaviour* b) {
    if (!b->_awoken) {
        // Set before the call, so an Awake that leads back here does not run twice.
        b->_awoken = true;
        b->Awake();
    }
    // Checked after Awake because Awake may disable the behaviour or its object, in which case
    // OnEnable is not called.
    if (b->_running || !b->enabled() || !b->gameObject().activeInHierarchy()) return;
    b->_running = true;
    b->OnEnable();
    // Start runs once in a lifetime, so it is queued only if it has neither run nor been queued;
    // later enables call OnEnable alone.
    if (!b->_started && !b->_startQueued) {
        b->_startQueued = true;
        _pendingStarts.push_back(b);
    }
}

void Engine::Deactivated(MonoBehaviour* b) {
    // Sequences stop even if the behaviour was already disabled, because disabling alone leaves
    // them running. Timers are not touched.
    StopCoroutines(b);
    if (!b->_running) return;
    b->_running = false;
    b->OnDisable();
}

void MonoBehaviour::EnabledChanged(bool on) {
    Engine& e = Engine::Get();
    if (on) {
        e.Activated(this);
    } else if (_running) {
        // Turning off just the behaviour stops its updates but, unlike Deactivated, leaves its
        // sequences going.
        _running = false;
        OnDisable();
    }
}

void Engine::RunStarts() {
    // The size is read anew each time, so behaviours activated inside a Start get their own Start
    // in this same call.
    for (size_t i = 0; i < _pendingStarts.size(); ++i) {
        MonoBehaviour* b = _pendingStarts[i];
        b->_startQueued = false;
        // One disabled before its Start is dropped here; with _startQueued cleared, enabling it
        // again puts it back in the queue.
        if (b->_destroyed || b->_started || !b->_running) continue;
        b->_started = true;
        b->Start();
    }
    _pendingStarts.clear();
}

// ---- timers

void MonoBehaviour::Schedule(const MethodKey& key, std::function<void()> fn, float delay, float interval) {
    Engine::Get().Schedule(this, key, std::move(fn), delay, interval);
}
void MonoBehaviour::Cancel(const MethodKey* key) { Engine::Get().Cancel(this, key); }
bool MonoBehaviour::Pending(const MethodKey& key) const { return Engine::Get().Pending(this, key); }
void MonoBehaviour::StartCoroutine(Coroutine routine) { Engine::Get().StartCoroutine(this, std::move(routine)); }

void Engine::Schedule(MonoBehaviour* owner, const MonoBehaviour::MethodKey& key, std::function<void()> fn,
                      float delay, float interval) {
    // A negative delay counts as zero, while a negative interval is kept as the mark of a one-shot
    // timer. The order number settles ties between equal due times.
    _timers.push_back(Timer{owner, key, std::move(fn), Time::timeAsDouble() + std::max(0.f, delay), interval,
                            _timerOrder++});
}

void Engine::Cancel(MonoBehaviour* owner, const MonoBehaviour::MethodKey* key) {
    // Timers are only marked, because this may be called from inside RunTimers; a null key cancels
    // all of the owner's timers.
    for (Timer& t : _timers)
        if (t.owner.Get() == owner && (!key || t.key == *key)) t.cancelled = true;
}

bool Engine::Pending(const MonoBehaviour* owner, const MonoBehaviour::MethodKey& key) const {
    // A one-shot timer is marked cancelled before its function runs, so from inside that function
    // it no longer counts as pending.
    for (const Timer& t : _timers)
        if (!t.cancelled && t.owner.Get() == owner && t.key == key) return true;
    return false;
}

void Engine::RunTimers() {
    const double now = Time::_time;
    for (size_t i = 0; i < _delayedDestroys.size();) {
        // Objects that are due only join the destroy queue here, and ApplyDestroys removes them at
        // the end of the tick.
        if (_delayedDestroys[i].due <= now) {
            if (GameObject* o = _delayedDestroys[i].obj.Get()) RequestDestroy(o, 0.f);
            _delayedDestroys.erase(_delayedDestroys.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Due timers fire in order of due time, then of scheduling; a repeating timer
    // that fell behind catches up one call per pass.
    for (int guard = 0; guard < 100000; ++guard) {
        Timer* next = nullptr;
        for (Timer& t : _timers) {
            if (t.cancelled || t.due > now) continue;
            if (!next || t.due < next->due || (t.due == next->due && t.order < next->order)) next = &t;
        }
        if (!next) break;
        MonoBehaviour* owner = next->owner.Get();
        if (!owner) {
            next->cancelled = true;
            continue;
        }
        // Copied because the call may add timers, and a growing vector would move the function
        // while it runs.
        std::function<void()> fn = next->fn;
        if (next->interval < 0) {
            next->cancelled = true;
        } else {
            // Adding to the due time, not to now, keeps the rhythm: interval 0.1 and due 1.0 at
            // time 1.25 fires for 1.0, 1.1 and 1.2, then waits for 1.3. The small minimum makes a
            // zero interval move forward.
            next->due += std::max(next->interval, 1e-4f);
            next->order = _timerOrder++;
        }
        fn(); // may schedule or cancel: `next` is not used after this
    }
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(),
                                 [](const Timer& t) { return t.cancelled || !t.owner; }),
                  _timers.end());
}

// ---- sequences

void WaitForSeconds::await_suspend(Coroutine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Seconds;
    h.promise().wakeTime = Time::timeAsDouble() + seconds;
}

void Engine::StartCoroutine(MonoBehaviour* owner, Coroutine routine) {
    // The engine takes over the handle and must destroy the frame itself.
    Coroutine::Handle h = routine.Release();
    if (!h) return;
    if (!owner->gameObject().activeInHierarchy()) {
        // A sequence of an inactive object would be stopped at once anyway.
        h.destroy();
        return;
    }
    _routines.push_back(Routine{owner, h});
    // The first stretch runs at once, inside the StartCoroutine call, up to its first wait.
    Resume(_routines.size() - 1);
}

void Engine::Resume(size_t index) {
    Coroutine::Handle h = _routines[index].handle;
    // Cleared so that the wait read after resume is one set during this run.
    h.promise().wait = WaitKind::None;
    h.resume();
    // The vector may have grown while the routine ran.
    Routine& r = _routines[index];
    if (h.done()) {
        r.cancelled = true;
        return;
    }
    Coroutine::promise_type& p = h.promise();
    // For these two kinds wakeTime holds a count, not seconds: the step or frame in which the wait
    // began. The sequence resumes once the counter has passed it.
    if (p.wait == WaitKind::FixedUpdate)
        p.wakeTime = static_cast<double>(_fixedSteps);
    else if (p.wait == WaitKind::NextFrame)
        p.wakeTime = static_cast<double>(Time::_frameCount);
}

void Engine::ResumeRoutines(WaitKind kind) {
    // Sequences started during the pass have already run to their first wait, so the count is
    // fixed beforehand to leave them out.
    const size_t n = _routines.size();
    for (size_t i = 0; i < n; ++i) {
        Routine& r = _routines[i];
        if (r.cancelled || !r.owner) continue;
        Coroutine::promise_type& p = r.handle.promise();
        if (kind == WaitKind::FixedUpdate) {
            if (p.wait != WaitKind::FixedUpdate || p.wakeTime >= static_cast<double>(_fixedSteps)) continue;
        } else if (p.wait == WaitKind::Seconds) {
            if (p.wakeTime > Time::_time) continue;
        } else if (p.wait == WaitKind::NextFrame) {
            // A wait begun in frame 10 stores 10, so it is skipped for the rest of that frame and
            // resumes in frame 11.
            if (p.wakeTime >= static_cast<double>(Time::_frameCount)) continue;
        } else {
            // Fixed-step waits belong to the other pass, and a sequence with no wait kind set is
            // not resumed.
            continue;
        }
        Resume(i);
    }
    // Done after the loop, since erasing entries inside it would shift the indexes.
    DropEndedRoutines();
}

void Engine::DropEndedRoutines() {
    // Compacted in place: this runs every step, and must not allocate.
    size_t kept = 0;
    for (size_t i = 0; i < _routines.size(); ++i) {
        Routine& r = _routines[i];
        if (r.cancelled || !r.owner)
            r.handle.destroy();
        else
            _routines[kept++] = r;
    }
    _routines.erase(_routines.begin() + static_cast<long>(kept), _routines.end());
}

void Engine::StopCoroutines(MonoBehaviour* owner) {
    // Marks without destroying, because the caller may be the very sequence being stopped, and a
    // running frame must not be freed.
    for (Routine& r : _routines)
        if (r.owner.Get() == owner) r.cancelled = true;
}

// ---- destroy

void Engine::RequestDestroy(GameObject* obj, float delay) {
    if (delay > 0.f) {
        _delayedDestroys.push_back(DelayedDestroy{obj, Time::timeAsDouble() + delay});
        return;
    }
    // Repeated requests collapse into one. A delayed request does not set this flag, so an
    // immediate destroy still works in the meantime.
    if (obj->_destroyPending) return;
    obj->_destroyPending = true;
    _destroyQueue.emplace_back(obj);
}

void Engine::RequestDestroy(Component* c) {
    if (dynamic_cast<Transform*>(c)) {
        Debug::LogError("a Transform cannot be destroyed; destroy its GameObject: {0}", c->name());
        return;
    }
    if (c->_destroyPending) return;
    c->_destroyPending = true;
    _componentDestroyQueue.emplace_back(c);
}

void Engine::Disable(GameObject& obj) {
    // An inactive object has no active children, so the walk can stop here.
    if (!obj._activeInHierarchy) return;
    obj._activeInHierarchy = false;
    for (size_t i = 0; i < obj._components.size(); ++i)
        if (auto* b = dynamic_cast<MonoBehaviour*>(obj._components[i].get())) Deactivated(b);
    for (size_t i = 0; i < obj._transform->_children.size(); ++i) Disable(obj._transform->_children[i]->gameObject());
}

void Engine::CallOnDestroy(GameObject& obj) {
    for (size_t i = 0; i < obj._components.size(); ++i)
        if (auto* b = dynamic_cast<MonoBehaviour*>(obj._components[i].get()); b && b->_awoken && !b->_destroyed) {
            b->_destroyed = true;
            StopCoroutines(b);
            b->OnDestroy();
        }
    for (size_t i = 0; i < obj._transform->_children.size(); ++i)
        CallOnDestroy(obj._transform->_children[i]->gameObject());
}

namespace {
// Only gathers the object and its descendants, parents first; the caller sets _dead.
void MarkDead(GameObject& obj, std::vector<GameObject*>& out) {
    out.push_back(&obj);
    for (Transform* c : obj.transform().children()) MarkDead(c->gameObject(), out);
}
} // namespace

void Engine::RemoveDeadBehaviours() {
    auto dead = [](MonoBehaviour* b) { return b->_destroyed; };
    _behaviours.erase(std::remove_if(_behaviours.begin(), _behaviours.end(), dead), _behaviours.end());
    _pendingStarts.erase(std::remove_if(_pendingStarts.begin(), _pendingStarts.end(), dead), _pendingStarts.end());
    // Sequences are marked first and then dropped together, which also frees their frames.
    for (Routine& r : _routines)
        if (!r.cancelled && r.owner && r.owner->_destroyed) r.cancelled = true;
    DropEndedRoutines();
}

void Engine::ApplyDestroys() {
    // OnDisable and OnDestroy may ask for more destroys; those happen in this pass too.
    std::vector<GameObject*> doomed;
    // The limit stops callbacks that keep destroying new objects from hanging the frame; whatever
    // is left stays queued for the next tick.
    for (int round = 0; round < 64 && (!_destroyQueue.empty() || !_componentDestroyQueue.empty()); ++round) {
        std::vector<Ref<Component>> comps;
        // Swapping empties the shared queue, so requests made by the callbacks gather there for
        // the next round without disturbing this one.
        comps.swap(_componentDestroyQueue);
        for (Ref<Component>& rc : comps) {
            Component* c = rc.Get();
            if (!c || c->gameObject()._dead) continue;
            GameObject& owner = c->gameObject();
            if (auto* b = dynamic_cast<MonoBehaviour*>(c)) {
                Deactivated(b);
                if (b->_awoken && !b->_destroyed) b->OnDestroy();
                b->_destroyed = true;
                StopCoroutines(b);
            }
            // Must come before the erase below, which deletes the component while the engine's
            // lists could still point at it.
            RemoveDeadBehaviours();
            auto& list = owner._components;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                       list.end());
        }
        std::vector<Ref<GameObject>> objs;
        objs.swap(_destroyQueue);
        for (Ref<GameObject>& ro : objs) {
            GameObject* o = ro.Get();
            if (!o || o->_dead) continue;
            Disable(*o);
            CallOnDestroy(*o);
            // Gathered after the callbacks, so children attached during them are included.
            std::vector<GameObject*> subtree;
            MarkDead(*o, subtree);
            for (GameObject* d : subtree) {
                d->_dead = true;
                for (const std::unique_ptr<Component>& c : d->_components)
                    if (auto* b = dynamic_cast<MonoBehaviour*>(c.get())) b->_destroyed = true;
            }
            // Only the top object is detached, so a surviving parent loses its pointer to it while
            // the links inside the subtree stay.
            o->_transform->Detach();
            doomed.insert(doomed.end(), subtree.begin(), subtree.end());
        }
    }
    // Removed components have already been cleaned up in the loop, so without doomed objects
    // nothing is left to do.
    if (doomed.empty()) return;
    RemoveDeadBehaviours();
    // Objects are freed only after the last round, so callbacks in later rounds can still reach
    // those that died earlier.
    for (Scene* scene : {_active.get(), _persistent.get()}) {
        auto& list = scene->_objects;
        list.erase(std::remove_if(list.begin(), list.end(), [](const std::unique_ptr<GameObject>& o) { return o->_dead; }),
                   list.end());
    }
}

// ---- the frame

void Engine::FixedStep() {
    Time::_inFixed = true;
    RunStarts();
    // Behaviours added during the loop wait for the next step.
    const size_t n = _behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        MonoBehaviour* b = _behaviours[i];
        if (b->_running && b->_started) b->FixedUpdate();
    }
    // Counted before the sequences resume, so one that began waiting in an earlier step, or
    // between steps, is now due.
    ++_fixedSteps;
    ResumeRoutines(WaitKind::FixedUpdate);
    // Physics moves after the FixedUpdate calls, so what they set takes effect in this step, and
    // contacts are delivered once the step is complete.
    _physics->Step(Time::fixedDeltaTime);
    _physics->DeliverContacts();
    Time::_inFixed = false;
}

void Engine::Tick(float realDelta) {
    PlayerPrefs::Refresh();
    MainThreadDispatcher::RunPending();

    if (!_pendingScene.empty()) {
        std::string name;
        // Emptied before loading, so a scene requested from an Awake of the new scene is kept for
        // the next tick.
        name.swap(_pendingScene);
        std::string error;
        if (!LoadSceneNow(name, error)) {
            _lastLoadError = error;
            Debug::LogError("{0}", error);
        }
    }

    Input::BeginFrame();

    realDelta = std::max(0.f, realDelta);
    // Limits the catch-up after a stall: with the default maximum a 2 second pause counts as a
    // third of a second.
    float clamped = std::min(realDelta, Time::maximumDeltaTime);
    // A time scale of 0 stops the clock and the fixed steps, but Update still runs with a delta of
    // 0.
    Time::_delta = clamped * std::max(0.f, Time::timeScale);
    Time::_time += Time::_delta;

    const double step = Time::fixedDeltaTime;
    // Counting steps, not adding floats, keeps the fixed clock free of drift.
    while (static_cast<double>(_fixedSteps + 1) * step <= Time::_time + 1e-9) {
        Time::_fixedTime = static_cast<double>(_fixedSteps + 1) * step;
        FixedStep();
    }

    // Needed here too, since a frame may have no fixed step, and steps may have activated new
    // behaviours.
    RunStarts();
    size_t n = _behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        MonoBehaviour* b = _behaviours[i];
        if (b->_running && b->_started) b->Update();
    }
    // Timers and sequences come between Update and LateUpdate, so LateUpdate sees what they
    // changed.
    RunTimers();
    ResumeRoutines(WaitKind::Seconds);

    n = _behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        MonoBehaviour* b = _behaviours[i];
        if (b->_running && b->_started) b->LateUpdate();
    }

    if (render) render();

    // Destruction follows rendering, so an object destroyed during the frame still exists when
    // that frame is drawn.
    ApplyDestroys();
    ++Time::_frameCount;
}

// ---- scene manager

void SceneManager::LoadScene(const std::string& name) { Engine::Get().RequestSceneLoad(name); }
Scene& SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    // Returns a separate list in scene order, so UnloadScene can walk it while callbacks add
    // objects.
    std::vector<GameObject*> roots;
    for (const std::unique_ptr<GameObject>& o : _objects)
        if (!o->transform().parent()) roots.push_back(o.get());
    return roots;
}

} // namespace zg
