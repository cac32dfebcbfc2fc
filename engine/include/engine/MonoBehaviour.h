#pragma once
// MonoBehaviour is a game behaviour: the engine calls its lifecycle in the frame
// order that Engine.h lists. Awake runs once when the object first becomes active
// in the hierarchy (even while the behaviour is disabled); OnEnable/OnDisable
// bracket every period in which it is enabled on an active object; Start runs
// once, before the first FixedUpdate or Update it receives; OnDestroy runs when
// a destroy takes effect, if Awake ran.
//
// Delayed calls (Invoke, InvokeRepeating) run on game time and keep running while
// the object is inactive; they end with the behaviour or CancelInvoke. Sequences
// (StartCoroutine) end when the object is deactivated or destroyed.

#include "engine/Component.h"
#include "engine/Coroutine.h"

#include <array>
#include <cstring>
#include <functional>

namespace zg {

class Collider;
class Collision;
class RenderTexture;

class MonoBehaviour : public Behaviour {
public:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    // Image effect of a behaviour on the camera's object: called after the camera
    // drew into source, to fill destination. Effects on one camera run in component
    // order. The default copies and marks the behaviour as having no effect, so a
    // backend calls it at most once on a behaviour that does not override it.
    virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination);
    bool rendersImage() const { return _rendersImage; }

    template <class T> void Invoke(void (T::*method)(), float delay) {
        Schedule(Key(method), Bind(method), delay, -1.f);
    }
    template <class T> void InvokeRepeating(void (T::*method)(), float delay, float interval) {
        Schedule(Key(method), Bind(method), delay, interval);
    }
    template <class T> void CancelInvoke(void (T::*method)()) {
        const MethodKey key = Key(method);
        Cancel(&key);
    }
    void CancelInvoke() { Cancel(nullptr); }
    template <class T> bool IsInvoking(void (T::*method)()) const { return Pending(Key(method)); }

    void StartCoroutine(Coroutine routine);

    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;

protected:
    void EnabledChanged(bool on) override;

private:
    friend class Engine;
    friend class GameObject;

    template <class T> static MethodKey Key(void (T::*method)()) {
        static_assert(sizeof(method) <= sizeof(MethodKey));
        MethodKey k{};
        std::memcpy(k.data(), &method, sizeof(method));
        return k;
    }
    template <class T> std::function<void()> Bind(void (T::*method)()) {
        T* self = static_cast<T*>(this);
        return [self, method] { (self->*method)(); };
    }
    void Schedule(const MethodKey& key, std::function<void()> fn, float delay, float interval);
    void Cancel(const MethodKey* key);
    bool Pending(const MethodKey& key) const;

    bool _awoken = false;
    bool _started = false;
    bool _running = false;      // OnEnable ran and OnDisable has not
    bool _startQueued = false;
    bool _destroyed = false;
    bool _rendersImage = true;
};

} // namespace zg
