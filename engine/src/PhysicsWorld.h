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
// Invariants: every registered collider and body is running; slots of removed
// ones are free and reused; nothing refers to a collider across steps except by
// Ref or registration number.

#include "engine/Math.h"
#include "engine/Physics.h"
#include "engine/Ref.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class btCollisionObject;
class btCollisionShape;
class btRigidBody;

namespace zg {

namespace detail {
struct BulletWorld;
}

// A collider's shape in world space.
struct WorldShape {
    ColliderShape kind = ColliderShape::Box;
    Vector3 center{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    glm::mat3 axes{1.f};
    Vector3 half{0, 0, 0};              // box half extents
    float radius = 0;                   // sphere, capsule
    Vector3 p0{0, 0, 0}, p1{0, 0, 0};   // capsule segment
    Vector3 min{0, 0, 0}, max{0, 0, 0}; // bounds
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
    struct Entry {
        Collider* collider = nullptr; // null: free slot
        GameObject* object = nullptr;
        uint32_t id = 0; // registration number
        int32_t body = -1;
        int layer = 0;
        bool live = false; // in this step's contacts
        bool trigger = false;
        bool warned = false;
        Vector3 dims{0, 0, 0};   // scaled size, or radius and height
        Vector3 offset{0, 0, 0}; // scaled centre in the object's frame
        WorldShape world;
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
        std::vector<const Entry*> parts; // this step's solid colliders
    };
    // What the sweep reads of an entry, kept apart and small.
    struct Hot {
        Vector3 min{0, 0, 0}, max{0, 0, 0};
        uint32_t info = 0; // layer | BodyBit | TriggerBit
        bool live = false;
        bool inSweep = false;
    };
    struct Proxy {
        float min0, max0, min1, max1, min2, max2;
        uint32_t entry;
        uint32_t info; // layer | BodyBit | WideBit | TriggerBit
    };
    static constexpr uint32_t BodyBit = 1u << 8; // has a Rigidbody
    static constexpr uint32_t WideBit = 1u << 9; // crosses more than one strip
    static constexpr uint32_t TriggerBit = 1u << 10;
    struct Touch {
        uint64_t key;  // lower id << 32 | higher id
        uint32_t a, b; // entries, a has the lower id
    };
    struct Event {
        Ref<Collider> a, b;
        bool trigger;
    };

    void Refresh();
    void RefreshAt(size_t slot);
    bool RefreshEntry(Entry& e);
    void Simulate(float dt);
    void SyncMirror(Entry& e, int role);
    void BuildBody(Body& body, const std::vector<const Entry*>& parts);
    void DropBody(Body& body);
    void FindTouching();
    void Sweep(int axis);
    void Attach(Collider& c, Entry& e);
    bool Dynamic(int32_t body) const;
    void Deliver(const Ref<Collider>& self, const Ref<Collider>& other, bool trigger);

    std::unique_ptr<detail::BulletWorld> _bullet;
    std::vector<Entry> _colliders;
    std::vector<Hot> _hot; // by collider slot
    std::vector<int32_t> _freeColliders;
    std::vector<Body> _bodies;
    std::vector<int32_t> _freeBodies;
    std::array<uint32_t, 32> _layerCollides{};
    uint32_t _nextId = 1;

    int _axis = 0;
    std::vector<uint32_t> _sweepOrder;
    std::vector<Proxy> _proxies;
    std::vector<Proxy> _stripped; // the proxies strip by strip
    std::vector<uint32_t> _stripStart, _stripFill;
    std::vector<uint32_t> _withBody; // one strip's colliders with a body, by sweep position
    std::vector<Touch> _touching, _previous;
    std::vector<Event> _events, _delivering;
    std::vector<uint32_t> _order;
    std::vector<int32_t> _stepped;
    std::vector<Collider*> _scratchColliders;
    std::vector<Ref<MonoBehaviour>> _targets;
};

} // namespace zg
