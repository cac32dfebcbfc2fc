#pragma once
// PhysicsWorld is the engine's physics: the registered colliders and bodies, the
// touching pairs of the last step and the events still to raise. The engine owns
// one and steps it once per fixed step; Physics.h states the semantics.
//
// Structure, chosen so that thousands of moving triggers cost little:
//  - Contacts come from our own sweep over world-space bounds (sort and sweep on
//    the axis of widest spread, kept nearly sorted from step to step), filtered
//    by body and layer before any exact test; exact tests are closed-form except
//    box against capsule, which goes to Bullet's GJK.
//  - Bullet's dynamics world holds only what dynamic bodies can hit: dynamic
//    bodies and the solid colliders outside them. It is not stepped while there
//    is no dynamic body, and a static collider there is touched only when its
//    object moves. Triggers never enter it.
//  - A collider is taken again only when something it is built from changed:
//    its object's pose (Transform::poseVersion), its own fields, its object's
//    layer, its body, or its object or itself started to be destroyed. A
//    collider that did not change costs a few comparisons per step, and a ray
//    cast takes only the changed ones; one whose object only moved, without
//    turning or scaling, is shifted rather than rebuilt.
//  - What the refresh and the sweep read sits in dense arrays by slot (Source,
//    Hot, WorldShape); the Bullet mirror and the rest of a collider stay in Entry.
//    The sweep's proxies persist in last step's order; a collider taken again
//    writes its own proxy, so the sweep reads only its own array.
// Invariants: every registered collider and body is running; slots of removed
// ones are free and reused; nothing refers to a collider across steps except by
// Ref or registration number; a slot's Hot and WorldShape are those of its
// collider as Source last saw it.

#include "engine/Math.h"
#include "engine/Physics.h"
#include "engine/Ref.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class btCollisionObject;
class btCollisionShape;
class btRigidBody;

namespace zg {

namespace detail {
struct BulletWorld;
}

// A collider's shape in world space, small enough for one cache line.
struct WorldShape {
    ColliderShape kind = ColliderShape::Box;
    Vector3 center{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 dims{0, 0, 0};  // scaled size; radius, and for a capsule the length between its cap centres
    Vector3 scale{1, 1, 1}; // the object's lossy scale
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& b);
    // objectAlive false: from a destructor, where the object's component list
    // may already be half gone.
    void Remove(Rigidbody& b, bool objectAlive = true);

    // Moves the bodies and finds the contacts that begin in this step.
    void Step(float dt);
    // Raises the events found by the last Step.
    void DeliverContacts();
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask);

private:
    // What the Bullet mirror of a collider was built from; a change rebuilds it.
    struct MirrorKey {
        ColliderShape kind = ColliderShape::Box;
        Vector3 dims{0, 0, 0};
        Vector3 offset{0, 0, 0};
        int layer = 0;
        int role = 0; // 0 none, 1 static, 2 kinematic, 3 part of a dynamic body
        bool operator==(const MirrorKey&) const = default;
    };
    // What a collider was last taken from, one cache line each: the refresh
    // reads only this, the collider, its object and its Transform to tell that
    // nothing changed.
    struct Source {
        Collider* collider = nullptr; // null: free slot
        const GameObject* object = nullptr;
        const Transform* transform = nullptr;
        uint32_t pose = 0; // the Transform's poseVersion when taken
        uint32_t id = 0;   // registration number
        int layer = 0;     // the object's layer as set, unclamped
        bool stale = true; // new, or its body changed: take it again in any case
        bool trigger = false;
        bool hasBody = false;
        bool warned = false; // about bad data, until it is fixed
        Vector3 center{0, 0, 0};
        Vector3 size{0, 0, 0}; // box size; sphere radius; capsule radius and height
    };
    struct Entry {
        int32_t body = -1;
        // Bullet mirror of a solid collider that is not part of a dynamic body.
        std::unique_ptr<btCollisionShape> btShape;
        std::unique_ptr<btCollisionObject> btObject;
        MirrorKey mirror;
        Vector3 mirroredPos{0, 0, 0};
        Quaternion mirroredRot{1, 0, 0, 0};
    };
    struct Body {
        Rigidbody* rb = nullptr; // null: free slot
        GameObject* object = nullptr;
        bool dirty = true; // its colliders changed: rebuild the Bullet body
        bool warned = false;
        std::vector<std::unique_ptr<btCollisionShape>> shapes; // compound and children
        std::unique_ptr<btRigidBody> bt;
        std::vector<MirrorKey> built; // the child keys the Bullet body was built from
        float builtMass = 0;
        std::vector<uint32_t> parts; // this step's solid colliders, by slot
    };
    // What the sweep reads of a collider: its bounds, grown by half the contact offset.
    struct Hot {
        Vector3 min{0, 0, 0}, max{0, 0, 0};
        uint32_t info = 0; // layer | BodyBit | TriggerBit
        bool live = false; // in the world: good data, not being destroyed
    };
    struct Proxy {
        float min0 = 0, max0 = 0, min1 = 0, max1 = 0, min2 = 0, max2 = 0;
        uint32_t entry = 0;
        uint32_t info = 0; // layer | BodyBit | WideBit | TriggerBit
    };
    static constexpr uint32_t BodyBit = 1u << 8; // has a Rigidbody
    static constexpr uint32_t WideBit = 1u << 9; // crosses more than one strip
    static constexpr uint32_t TriggerBit = 1u << 10;
    static constexpr uint32_t GoneBit = 1u << 11; // its collider left the sweep: drop it
    struct Touch {
        uint64_t key;  // lower id << 32 | higher id
        uint32_t a, b; // entries, a has the lower id
    };
    struct Event {
        Ref<Collider> a, b;
        bool trigger;
    };

    // Takes again every collider whose sources changed.
    enum class Change { None, Pose, Other };
    void Refresh();
    static void Prefetch(const Source& s);
    static Change Changed(const Source& s, const Hot& h);
    // A live collider whose object only moved: shifts its shape and bounds.
    // False, having done nothing, when the object also turned or scaled.
    bool Shift(uint32_t slot);
    void Take(uint32_t slot);
    void LeaveSweep(uint32_t slot);
    Vector3 OffsetOf(uint32_t slot) const; // the scaled centre in the object's frame
    bool TakeShape(uint32_t slot);
    MirrorKey KeyOf(uint32_t slot, int role) const;
    static int LayerOf(const Source& s);
    void Simulate(float dt);
    void SyncMirror(uint32_t slot, int role);
    void BuildBody(Body& body);
    void DropBody(Body& body);
    // What picks the sweep axes and the next strip grid, summed over the proxies.
    struct Spread {
        Vector3 sum{0, 0, 0}, sum2{0, 0, 0}; // of doubled centres, along the sweep axes
        float lo = std::numeric_limits<float>::infinity(), hi = -lo, extentSum = 0; // second axis
        void Add(const Proxy& p) {
            const Vector3 c(p.min0 + p.max0, p.min1 + p.max1, p.min2 + p.max2);
            sum += c;
            sum2 += c * c;
            lo = std::min(lo, p.min1);
            hi = std::max(hi, p.max1);
            extentSum += p.max1 - p.min1;
        }
    };
    void FindTouching();
    // p before q in the sweep's order: records the pair if their shapes touch.
    void ConsiderPair(const Proxy& p, const Proxy& q);
    // Sorts this step's pairs and finds the contacts that begin.
    void FinishTouching();
    Spread Gather();
    void FillProxy(Proxy& p, uint32_t slot) const;
    void Attach(Collider& c, uint32_t slot);
    void SetBody(uint32_t slot, int32_t body);
    bool Dynamic(int32_t body) const;
    void Deliver(const Ref<Collider>& self, const Ref<Collider>& other, bool trigger);

    std::unique_ptr<detail::BulletWorld> _bullet;
    // By collider slot.
    std::vector<Source> _sources;
    std::vector<Hot> _hot;
    std::vector<WorldShape> _shapes;
    std::vector<Entry> _colliders;
    std::vector<int32_t> _freeColliders;
    std::vector<int32_t> _sweepPos; // the slot's proxy, -1 when it has none
    std::vector<uint32_t> _joining; // slots that may have come live since the last sweep
    // By body slot.
    std::vector<Body> _bodies;
    std::vector<const Rigidbody*> _rigidbodies; // null: free slot
    std::vector<int32_t> _freeBodies;
    std::array<uint32_t, 32> _layerCollides{};
    uint32_t _nextId = 1;

    // The sweep, kept from step to step: the proxies stay in the order of the
    // last step, which is nearly this step's.
    // Strips across the second axis, so that the sweep stays linear in a crowd
    // that covers a plane rather than a line.
    struct StripGrid {
        float lo = 0, hi = 0, scale = 0;
        int count = 1;
        // The strip holding v along the second axis.
        int Of(float v) const { return std::clamp(static_cast<int>((v - lo) * scale), 0, count - 1); }
        bool CloseTo(const StripGrid& g) const;
    };
    static StripGrid GridFor(float lo, float hi, float extentSum, size_t n);
    int _axis = 0, _axis1 = 2;
    StripGrid _grid;
    bool _swept = true; // the last step swept strips, rather than looking up from each body
    std::vector<Proxy> _proxies;
    std::vector<Proxy> _stripped; // the proxies strip by strip
    std::vector<uint32_t> _stripStart, _stripFill;
    std::vector<uint32_t> _withBody; // one strip's colliders with a body, by position in the strip
    // One strip's colliders of one layer, by position in the strip, and the
    // first of them after the collider being swept.
    struct LayerList {
        std::vector<uint32_t> all, bodies;
        size_t nextAll = 0, nextBody = 0;
    };
    std::array<LayerList, 32> _byLayer;
    std::vector<Touch> _touching, _previous;
    std::vector<Event> _events, _delivering;
    std::vector<int32_t> _stepped;
    std::vector<Collider*> _scratchColliders;
    std::vector<Ref<MonoBehaviour>> _targets;
};

} // namespace zg
