#pragma once
// MonoBehaviour is a game behaviour: the engine calls its lifecycle in the frame
// order that Engine.h lists. Awake runs once when the object first becomes active
// in the hierarchy (even while the behaviour is disabled); OnEnable/OnDisable
// bracket every period in which it is enabled on an active object; Start runs
// once, before the first FixedUpdate or Update it receives; OnDestroy runs when
// a destroy takes effect, if Awake ran.
//
// A frame hook costs only the behaviours that override it: the engine learns
// what a type overrides when it is added (AddComponent<T>, the registry) and
// keeps one list per hook. A behaviour that only holds data costs nothing per
// frame, and a run of behaviours of one type is called without virtual calls.
//
// Pointer events of the user interface (OnPointerDown ... OnScroll) come from
// the scene's EventSystem at frame step 3, to the behaviours of the object the
// pointer is over or of its nearest ancestor that handles the event; like the
// frame hooks, only types that override one are asked (engine/EventSystem.h).
//
// Delayed calls (Invoke, InvokeRepeating) run on game time and keep running while
// the object is inactive; they end with the behaviour or CancelInvoke. Sequences
// (StartCoroutine) end when the object is deactivated or destroyed.

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Transform.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

namespace zg {

class Collider;
class Collision;
class PhysicsWorld;
class RenderTexture;
class RenderWorld;
class EventSystem;
struct PointerEventData;

namespace detail {
class EngineCore;
class TimerQueue;
class SequenceRunner;
class HookList;
struct HookTable;
struct HookEntry;
template <class T> const HookTable* HookTableOf();
} // namespace detail

class MonoBehaviour : public Behaviour {
public:
    MonoBehaviour();
    ~MonoBehaviour() override;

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
    // drew into source, to fill destination. Effects on one camera run in
    // component order; only behaviours that override this are called.
    virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination);
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
    virtual void OnScroll(PointerEventData&) {}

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
    friend class detail::EngineCore;
    friend class detail::TimerQueue;
    friend class detail::SequenceRunner;
    friend class detail::HookList;
    friend class GameObject;
    friend class RenderWorld;
    friend class PhysicsWorld;
    friend class EventSystem;
    template <class T> friend const detail::HookTable* detail::HookTableOf();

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

    // Whether the type overrides a hook (detail::Hook); an unknown type overrides all.
    bool Overrides(uint16_t hook) const;
    // Calls a frame hook on list[begin, end), all of type T, without virtual calls.
    template <class T, int Hook>
    static void RunHook(std::vector<detail::HookEntry>& list, size_t begin, size_t end);

    // Bits, packed into the padding of the classes below, so that a behaviour and
    // a few fields of its own fit one cache line: the frame hooks walk crowds of them.
    bool _awoken : 1 = false;
    bool _started : 1 = false;
    bool _running : 1 = false; // OnEnable ran and OnDisable has not
    bool _live : 1 = false;    // running and started: what the frame hooks test
    bool _startQueued : 1 = false;
    bool _destroyed : 1 = false;
    uint32_t _timers = 0;    // the head of its delayed calls in the timer queue, 0: none
    uint32_t _sequences = 0; // the head of its running sequences, 0: none
    const detail::HookTable* _hookTable = nullptr; // the type's frame hooks
};

// A component as a MonoBehaviour, or null: the engine's hot paths use this
// instead of a dynamic_cast.
inline MonoBehaviour* AsMonoBehaviour(Component* c) {
    return c && c->IsMonoBehaviour() ? static_cast<MonoBehaviour*>(c) : nullptr;
}

namespace detail {

enum Hook : uint16_t {
    HookFixedUpdate = 1,
    HookUpdate = 2,
    HookLateUpdate = 4,
    HookRenderImage = 8,
    HookTriggerEnter = 16,
    HookCollisionEnter = 32,
    HookPointerDown = 64,
    HookPointerUp = 128,
    HookPointerClick = 256,
    HookBeginDrag = 512,
    HookDrag = 1024,
    HookEndDrag = 2048,
    HookScroll = 4096,
    HookStart = 8192,
};

// Whether T (or a base between it and MonoBehaviour) declares the hook: taking
// the member's address names the class that declared it. An override the
// caller cannot see (a private one) counts as overriding, which only costs a call.
#define ZG_DETAIL_OVERRIDES(name, Signature)                                                                 \
    template <class T> constexpr bool Overrides##name() {                                                    \
        if constexpr (requires { &T::name; })                                                                \
            return !std::is_same_v<decltype(&T::name), Signature>;                                           \
        else                                                                                                 \
            return true;                                                                                     \
    }
ZG_DETAIL_OVERRIDES(FixedUpdate, void (MonoBehaviour::*)())
ZG_DETAIL_OVERRIDES(Update, void (MonoBehaviour::*)())
ZG_DETAIL_OVERRIDES(LateUpdate, void (MonoBehaviour::*)())
ZG_DETAIL_OVERRIDES(OnRenderImage, void (MonoBehaviour::*)(RenderTexture&, RenderTexture&))
ZG_DETAIL_OVERRIDES(OnTriggerEnter, void (MonoBehaviour::*)(Collider&))
ZG_DETAIL_OVERRIDES(OnCollisionEnter, void (MonoBehaviour::*)(Collision&))
ZG_DETAIL_OVERRIDES(OnPointerDown, void (MonoBehaviour::*)(PointerEventData&))
ZG_DETAIL_OVERRIDES(OnPointerUp, void (MonoBehaviour::*)(PointerEventData&))
ZG_DETAIL_OVERRIDES(OnPointerClick, void (MonoBehaviour::*)(PointerEventData&))
ZG_DETAIL_OVERRIDES(OnBeginDrag, void (MonoBehaviour::*)(PointerEventData&))
ZG_DETAIL_OVERRIDES(OnDrag, void (MonoBehaviour::*)(PointerEventData&))
ZG_DETAIL_OVERRIDES(OnEndDrag, void (MonoBehaviour::*)(PointerEventData&))
ZG_DETAIL_OVERRIDES(OnScroll, void (MonoBehaviour::*)(PointerEventData&))
ZG_DETAIL_OVERRIDES(Start, void (MonoBehaviour::*)())
#undef ZG_DETAIL_OVERRIDES

template <class T> constexpr uint16_t HooksOf() {
    if constexpr (!std::is_base_of_v<MonoBehaviour, T>) {
        return 0;
    } else {
        return static_cast<uint16_t>(
            (OverridesFixedUpdate<T>() ? HookFixedUpdate : 0) | (OverridesUpdate<T>() ? HookUpdate : 0) |
            (OverridesLateUpdate<T>() ? HookLateUpdate : 0) |
            (OverridesOnRenderImage<T>() ? HookRenderImage : 0) |
            (OverridesOnTriggerEnter<T>() ? HookTriggerEnter : 0) |
            (OverridesOnCollisionEnter<T>() ? HookCollisionEnter : 0) |
            (OverridesOnPointerDown<T>() ? HookPointerDown : 0) |
            (OverridesOnPointerUp<T>() ? HookPointerUp : 0) |
            (OverridesOnPointerClick<T>() ? HookPointerClick : 0) |
            (OverridesOnBeginDrag<T>() ? HookBeginDrag : 0) | (OverridesOnDrag<T>() ? HookDrag : 0) |
            (OverridesOnEndDrag<T>() ? HookEndDrag : 0) | (OverridesOnScroll<T>() ? HookScroll : 0) |
            (OverridesStart<T>() ? HookStart : 0));
    }
}

// A behaviour in a frame hook's list, with its transform beside it: the loop
// asks for the transform a few behaviours ahead without waiting for the
// behaviour's own memory to say where it is.
struct HookEntry {
    MonoBehaviour* behaviour;
    const Transform* transform;
};

// What the engine needs to call a type's frame hooks: which it overrides, and
// a loop over a run of behaviours of exactly that type.
struct HookTable {
    using Run = void (*)(std::vector<HookEntry>& list, size_t begin, size_t end);
    uint16_t hooks;
    Run fixedUpdate, update, lateUpdate;
};

// Null for a component that is not a behaviour.
template <class T> const HookTable* HookTableOf() {
    if constexpr (std::is_base_of_v<MonoBehaviour, T>) {
        static constexpr HookTable table{HooksOf<T>(), &MonoBehaviour::RunHook<T, 0>,
                                         &MonoBehaviour::RunHook<T, 1>, &MonoBehaviour::RunHook<T, 2>};
        return &table;
    } else {
        return nullptr;
    }
}

} // namespace detail

inline bool MonoBehaviour::Overrides(uint16_t hook) const {
    return !_hookTable || (_hookTable->hooks & hook);
}

// The list may grow while a hook runs (a behaviour adds another): index it afresh
// every time. The dynamic type of every entry is T, so a qualified call reaches
// the same function the virtual call would; an override T hides from us is
// called virtually.
template <class T, int Hook>
void MonoBehaviour::RunHook(std::vector<detail::HookEntry>& list, size_t begin, size_t end) {
    // A crowd's behaviours lie all over the slabs, their transforms in slabs
    // of their own: ask for a behaviour and its transform (most Updates move
    // or read their object) far enough ahead that a miss to memory, several
    // calls long, overlaps the calls before it. Both pointers are in the
    // entry, so neither ask waits for the other. Behaviours of one object
    // share a transform: it is asked for once, as idle behaviours do not
    // read it.
    constexpr size_t Ahead = 16;
    const auto call = [](MonoBehaviour* b) {
        if (!b->_live) return;
        T* t = static_cast<T*>(b);
        if constexpr (Hook == 0) {
            if constexpr (requires { t->T::FixedUpdate(); })
                t->T::FixedUpdate();
            else
                b->FixedUpdate();
        } else if constexpr (Hook == 1) {
            if constexpr (requires { t->T::Update(); })
                t->T::Update();
            else
                b->Update();
        } else {
            if constexpr (requires { t->T::LateUpdate(); })
                t->T::LateUpdate();
            else
                b->LateUpdate();
        }
    };
    // The calls with an entry Ahead of them, then the last few: the first loop
    // tests nothing but its end.
    const size_t asking = end - begin > Ahead ? end - Ahead : begin;
    size_t i = begin;
    const Transform* asked = nullptr;
    for (; i < asking; ++i) {
        const detail::HookEntry& next = list[i + Ahead];
        const char* nb = reinterpret_cast<const char*>(next.behaviour);
        __builtin_prefetch(nb);
        __builtin_prefetch(nb + 64);
        if (next.transform != asked) {
            next.transform->PrefetchPose();
            asked = next.transform;
        }
        call(list[i].behaviour);
    }
    for (; i < end; ++i)
        call(list[i].behaviour);
}

} // namespace zg
