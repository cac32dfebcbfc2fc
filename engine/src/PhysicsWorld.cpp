/*
 * Turns registered colliders and rigidbodies into motion, contact events and ray hits. A step
 * first refreshes each collider's world shape from its transform, then lets Bullet move the
 * dynamic bodies and writes the results back, then sweeps the bounds for touching pairs. Pairs
 * that were not touching in the step before become events, which wait for DeliverContacts; call it
 * before the next step, because that step clears the list. Colliders and bodies live in reusable
 * slots and refer to each other by slot number, while registration ids give a stable order and
 * identity.
 */
#include "PhysicsWorld.h"

#include "PhysicsShapes.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Project.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zg {

namespace detail {

// Bullet's pair filter: only pairs with a dynamic body, on layers that collide.
struct LayerFilter final : btOverlapFilterCallback {
    // Read on each pair test, so it must be set before an object enters the world.
    const std::array<uint32_t, 32>* collides = nullptr;
    // The user index of each Bullet object is its layer, which picks the row for one object and
    // the bit for the other.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const btCollisionObject* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const btCollisionObject* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
        return ((*collides)[static_cast<size_t>(a->getUserIndex())] >> b->getUserIndex()) & 1u;
    }
};

// Member order matters: each part is built from those above it, and destruction runs in reverse,
// so the world goes before what it points at.
struct BulletWorld {
    LayerFilter filter; // first: the pair cache points at it until the world is gone
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

} // namespace detail

namespace {

// The role is part of MirrorKey, so a collider that turns from static to kinematic gets a new
// Bullet object with the right flags.
constexpr int RoleNone = 0, RoleStatic = 1, RoleKinematic = 2, RoleInBody = 3;

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quaternion& q) {
    return std::isfinite(q.w) && Finite(Vector3(q.x, q.y, q.z));
}
bool Positive(float v) {
    return std::isfinite(v) && v > 0;
}
// A bad mass is warned about once, not rebuilt every step.
bool SameMass(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

btVector3 Bt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
Vector3 Zg(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
// Bullet's constructor takes w last and the engine's takes it first; mixing them up compiles and
// gives wrong rotations.
btQuaternion Bt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
Quaternion Zg(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

const char* ShapeName(ColliderShape s) {
    switch (s) {
    case ColliderShape::Box:
        return "BoxCollider";
    case ColliderShape::Sphere:
        return "SphereCollider";
    case ColliderShape::Capsule:
        return "CapsuleCollider";
    }
    return "Collider";
}

// Bullet's solid shape for a collider's scaled dimensions (see Entry::dims).
std::unique_ptr<btCollisionShape> MakeShape(ColliderShape kind, const Vector3& dims) {
    // RefreshEntry checks the size before scaling, so a scale of 0 still arrives here as a
    // dimension of 0. This floor keeps the Bullet shape from being degenerate.
    const float tiny = 1e-4f;
    switch (kind) {
    case ColliderShape::Box: {
        const Vector3 half = glm::max(dims * 0.5f, Vector3(tiny));
        auto box = std::make_unique<btBoxShape>(Bt(half));
        // The margin lies inside the box; keep it within thin boxes.
        box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
        return box;
    }
    case ColliderShape::Sphere:
        return std::make_unique<btSphereShape>(std::max(dims.x, tiny));
    case ColliderShape::Capsule:
        // Bullet's capsule height is the distance between the cap centres, which is what dims.y
        // holds; 0 gives a ball.
        return std::make_unique<btCapsuleShape>(std::max(dims.x, tiny), dims.y);
    }
    return nullptr;
}

} // namespace

PhysicsWorld::PhysicsWorld() : _bullet(std::make_unique<detail::BulletWorld>()) {
    const Project& project = Project::Current();
    // Row a has bit b set when the two layers collide: if 0 and 3 do, row 0 contains 1 << 3 = 8.
    // The table is filled once, so later changes to the project's layers do not reach this world.
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            if (project.LayersCollide(a, b)) _layerCollides[static_cast<size_t>(a)] |= 1u << b;
    // Points into this object, which stays valid because the class cannot be copied.
    _bullet->filter.collides = &_layerCollides;
    _bullet->world.getPairCache()->setOverlapFilterCallback(&_bullet->filter);
    _bullet->world.setGravity(Bt(Physics::gravity));
    // Moved objects are updated one by one; the rest of the tree is left alone.
    _bullet->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // The entries are destroyed before _bullet, and Bullet's world walks its remaining objects
    // when it is destroyed, so everything must be taken out of it here first.
    for (Entry& e : _colliders)
        if (e.btObject) _bullet->world.removeCollisionObject(e.btObject.get());
    for (Body& b : _bodies)
        DropBody(b);
}

// ---- registration

void PhysicsWorld::Add(Collider& c) {
    // A slot of 0 or more means already registered, so a second Add does nothing.
    if (c._slot >= 0) return;
    int32_t slot;
    if (!_freeColliders.empty()) {
        slot = _freeColliders.back();
        _freeColliders.pop_back();
    } else {
        // _colliders and _hot grow together, so one slot number indexes both.
        slot = static_cast<int32_t>(_colliders.size());
        _colliders.emplace_back();
        _hot.emplace_back();
    }
    c._slot = slot;
    Entry& e = _colliders[static_cast<size_t>(slot)];
    e.collider = &c;
    e.object = &c.gameObject();
    // Ids are not handed back with the slot. A collider that is removed and added again is
    // therefore new to the contact list and can raise its enter events again.
    e.id = _nextId++;
    e.live = false;
    e.warned = false;
    _hot[static_cast<size_t>(slot)] = Hot{};
    Attach(c, e);
}

// Links a collider to the Rigidbody on the same object. If that body is not registered yet, body
// stays -1 and Add(Rigidbody&) makes the link later, so the two may register in either order.
void PhysicsWorld::Attach(Collider& c, Entry& e) {
    Rigidbody* rb = c.gameObject().GetComponent<Rigidbody>();
    e.body = rb ? rb->_slot : -1;
    if (e.body >= 0) _bodies[static_cast<size_t>(e.body)].dirty = true;
}

void PhysicsWorld::Remove(Collider& c) {
    if (c._slot < 0) return;
    Entry& e = _colliders[static_cast<size_t>(c._slot)];
    // Bullet holds a raw pointer, so the object must leave the world before resetting the entry
    // frees it.
    if (e.btObject) _bullet->world.removeCollisionObject(e.btObject.get());
    if (e.body >= 0) _bodies[static_cast<size_t>(e.body)].dirty = true;
    e = Entry{};
    // The reset also clears inSweep, so the next user of this slot does not inherit the old place
    // in the sweep order.
    _hot[static_cast<size_t>(c._slot)] = Hot{};
    _freeColliders.push_back(c._slot);
    c._slot = -1;
}

void PhysicsWorld::Add(Rigidbody& rb) {
    if (rb._slot >= 0) return;
    int32_t slot;
    if (!_freeBodies.empty()) {
        slot = _freeBodies.back();
        _freeBodies.pop_back();
    } else {
        slot = static_cast<int32_t>(_bodies.size());
        _bodies.emplace_back();
    }
    rb._slot = slot;
    Body& b = _bodies[static_cast<size_t>(slot)];
    b.rb = &rb;
    b.object = &rb.gameObject();
    b.dirty = true;
    // Picks up colliders that were registered before their body.
    std::vector<Collider*>& colliders = _scratchColliders;
    colliders.clear();
    rb.gameObject().GetComponents(colliders);
    for (Collider* c : colliders)
        if (c->_slot >= 0) _colliders[static_cast<size_t>(c->_slot)].body = slot;
}

void PhysicsWorld::Remove(Rigidbody& rb, bool objectAlive) {
    if (rb._slot < 0) return;
    // Each link to the slot must be cut before the slot is freed, or its colliders would end up
    // attached to whichever body reuses it. Without a live object the only way to find them is to
    // scan all entries.
    if (objectAlive) {
        std::vector<Collider*>& colliders = _scratchColliders;
        colliders.clear();
        rb.gameObject().GetComponents(colliders);
        for (Collider* c : colliders)
            if (c->_slot >= 0 && _colliders[static_cast<size_t>(c->_slot)].body == rb._slot)
                _colliders[static_cast<size_t>(c->_slot)].body = -1;
    } else {
        for (Entry& e : _colliders)
            if (e.body == rb._slot) e.body = -1;
    }
    // Takes the Bullet body out of the world before the assignment below destroys it. The
    // colliders left behind count as static from the next Simulate on.
    DropBody(_bodies[static_cast<size_t>(rb._slot)]);
    _bodies[static_cast<size_t>(rb._slot)] = Body{};
    _freeBodies.push_back(rb._slot);
    rb._slot = -1;
}

// The slot must be in use, since rb is dereferenced; Remove(Rigidbody&) keeps that true by
// resetting the links first.
bool PhysicsWorld::Dynamic(int32_t body) const {
    return body >= 0 && !_bodies[static_cast<size_t>(body)].rb->isKinematic;
}

// ---- the step

void PhysicsWorld::Step(float dt) {
    bool dynamic = false;
    for (const Body& b : _bodies)
        if (b.rb && !b.rb->isKinematic) dynamic = true;
    // Comes first because both later stages read the live flags, shapes and bounds it writes.
    Refresh();
    // While this is skipped, Bullet's mirrors stay as they were; the next Simulate compares them
    // with the entries and catches up.
    if (dynamic) Simulate(dt);
    FindTouching();
}

void PhysicsWorld::Refresh() {
    for (size_t i = 0; i < _colliders.size(); ++i)
        if (_colliders[i].collider) RefreshAt(i);
}

void PhysicsWorld::RefreshAt(size_t i) {
    Entry& e = _colliders[i];
    Hot& h = _hot[i];
    // When this fails, the bounds and flags below may be left over from an earlier step, so
    // readers must check live first.
    e.live = RefreshEntry(e);
    h.live = e.live;
    h.min = e.world.min;
    h.max = e.world.max;
    // Packs the sweep's filters into one word: layer 5 with a body and a trigger gives 5 + 256 +
    // 1024 = 1285.
    h.info = static_cast<uint32_t>(e.layer) | (e.body >= 0 ? BodyBit : 0u) | (e.trigger ? TriggerBit : 0u);
}

// Recomputes the entry from its component and transform, and returns whether the collider takes
// part. Size and placement are checked before the world shape is computed, so a non-finite number
// does not reach the sweep or Bullet.
bool PhysicsWorld::RefreshEntry(Entry& e) {
    const Collider& c = *e.collider;
    const GameObject& o = *e.object;
    if (o.IsDestroying() || c.IsDestroying()) return false;
    const Transform& t = o.transform();
    // Most colliders sit on top-level objects: skip the walk up the parents.
    const bool root = !t.parent();
    // Without a parent, local and world values are the same.
    const Vector3 pos = root ? t.localPosition() : t.position();
    const Quaternion rot = root ? t.localRotation() : t.rotation();
    const Vector3 scale = root ? t.localScale() : t.lossyScale();
    WorldShape& w = e.world;
    w.kind = c._shape;
    bool sizeOk = false;
    switch (c._shape) {
    case ColliderShape::Box: {
        const Vector3 size = static_cast<const BoxCollider&>(c).size;
        sizeOk = Positive(size.x) && Positive(size.y) && Positive(size.z);
        // The absolute value lets a mirrored object keep its size: size 2 at scale -3 gives 6.
        e.dims = size * glm::abs(scale);
        break;
    }
    case ColliderShape::Sphere: {
        const float r = static_cast<const SphereCollider&>(c).radius;
        sizeOk = Positive(r);
        const Vector3 s = glm::abs(scale);
        // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 at
        // scale (1, 2, 3) gives 1.5.
        e.dims = Vector3(r * std::max({s.x, s.y, s.z}), 0, 0);
        break;
    }
    case ColliderShape::Capsule: {
        const CapsuleCollider& cap = static_cast<const CapsuleCollider&>(c);
        sizeOk = Positive(cap.radius) && Positive(cap.height);
        const Vector3 s = glm::abs(scale);
        const float r = cap.radius * std::max(s.x, s.z);
        // Stores the straight part between the cap centres. Radius 0.5 and height 2 at scale 1
        // leave 2 - 1 = 1; a height below the diameter is clamped to 0.
        e.dims = Vector3(r, std::max(0.f, cap.height * s.y - 2.f * r), 0);
        break;
    }
    }
    const bool placeOk = Finite(pos) && Finite(rot) && Finite(scale) && Finite(c.center);
    if (!sizeOk || !placeOk) {
        // One warning per bad spell: the flag stops a repeat on each refresh and is cleared once
        // the collider is good again.
        if (!e.warned) {
            e.warned = true;
            if (!sizeOk)
                Debug::LogWarning(
                    "Physics: the {0} of \"{1}\" has a zero, negative or non-finite size; it is left "
                    "out of the world",
                    ShapeName(c._shape), o.name);
            else
                Debug::LogWarning(
                    "Physics: \"{0}\" is at a non-finite position, rotation or scale; its {1} is left "
                    "out of the world",
                    o.name, ShapeName(c._shape));
        }
        return false;
    }
    e.warned = false;
    // The layer is used as a row index and a shift count into 32-bit masks, so it must stay within
    // 0 to 31.
    e.layer = std::clamp(o.layer(), 0, 31);
    e.trigger = c.isTrigger;
    // Keeps the sign of the scale, unlike dims, so a mirrored object also mirrors the collider's
    // centre.
    e.offset = scale * c.center;
    w.center = pos + rot * e.offset;
    w.rotation = rot;
    Vector3 extent;
    switch (c._shape) {
    case ColliderShape::Box: {
        w.axes = glm::mat3_cast(rot);
        w.half = e.dims * 0.5f;
        // The reach of a turned box along a world axis is the sum of its three half extents
        // projected on that axis. A cube of half extent 1 turned 45 degrees about y reaches 0.707
        // + 0.707 = 1.414 along x.
        for (int i = 0; i < 3; ++i)
            extent[i] = std::abs(w.axes[0][i]) * w.half.x + std::abs(w.axes[1][i]) * w.half.y +
                        std::abs(w.axes[2][i]) * w.half.z;
        break;
    }
    case ColliderShape::Sphere:
        w.radius = e.dims.x;
        extent = Vector3(w.radius);
        break;
    case ColliderShape::Capsule: {
        w.radius = e.dims.x;
        const Vector3 up = rot * Vector3(0, e.dims.y * 0.5f, 0);
        w.p0 = w.center - up;
        w.p1 = w.center + up;
        // The bounds of a capsule are those of its segment grown by the radius: upright with a
        // half segment of 0.5 and radius 0.5 gives (0.5, 1, 0.5).
        extent = glm::abs(up) + Vector3(w.radius);
        break;
    }
    }
    // Half the contact offset on each side: two solid bounds meet within the whole offset.
    extent += Vector3(Physics::ContactOffset * 0.5f);
    w.min = w.center - extent;
    w.max = w.center + extent;
    // Finite inputs can still overflow once multiplied, so the result is checked too.
    return Finite(w.min) && Finite(w.max);
}

// Brings the Bullet object of one collider in line with its entry. A changed key means removal and
// a fresh build, a changed pose only moves the object, and a role without a mirror leaves none
// behind.
void PhysicsWorld::SyncMirror(Entry& e, int role) {
    btDiscreteDynamicsWorld& world = _bullet->world;
    // Position and rotation are left out of the key on purpose, or each move would cost a rebuild.
    const MirrorKey key{e.world.kind, e.dims, e.offset, e.layer, role};
    if (e.btObject && !(key == e.mirror)) {
        world.removeCollisionObject(e.btObject.get());
        e.btObject.reset();
        e.btShape.reset();
    }
    e.mirror = key;
    if (role != RoleStatic && role != RoleKinematic) return;
    if (!e.btObject) {
        e.btShape = MakeShape(e.world.kind, e.dims);
        e.btObject = std::make_unique<btCollisionObject>();
        e.btObject->setCollisionShape(e.btShape.get());
        // The layer, pose and flags must be set before addCollisionObject, because adding the
        // object may already run the pair filter, which reads them.
        e.btObject->setUserIndex(e.layer);
        e.btObject->setWorldTransform(btTransform(Bt(e.world.rotation), Bt(e.world.center)));
        if (role == RoleKinematic) {
            e.btObject->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            e.btObject->setActivationState(DISABLE_DEACTIVATION);
        } else {
            e.btObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            // A sleeping object is passed over when Bullet updates bounds, so a static collider
            // costs nothing there until it moves.
            e.btObject->setActivationState(ISLAND_SLEEPING);
        }
        world.addCollisionObject(e.btObject.get());
        e.mirroredPos = e.world.center;
        e.mirroredRot = e.world.rotation;
        return;
    }
    // Exact comparison is enough: an object that was not touched yields the same numbers again.
    if (e.mirroredPos == e.world.center && e.mirroredRot == e.world.rotation) return;
    e.btObject->setWorldTransform(btTransform(Bt(e.world.rotation), Bt(e.world.center)));
    // Needed because forced updates are off and the object may be asleep; without it Bullet would
    // go on using the old bounds.
    world.updateSingleAabb(e.btObject.get());
    e.mirroredPos = e.world.center;
    e.mirroredRot = e.world.rotation;
}

// Does nothing if there is no Bullet body. The body leaves the world first, and its shapes are
// freed last because it points at them.
void PhysicsWorld::DropBody(Body& body) {
    if (!body.bt) return;
    _bullet->world.removeRigidBody(body.bt.get());
    body.bt.reset();
    body.shapes.clear();
    body.built.clear();
}

void PhysicsWorld::BuildBody(Body& body, const std::vector<const Entry*>& parts) {
    // Leaves body.parts alone, which matters because Simulate passes that very list as parts.
    DropBody(body);
    btCollisionShape* shape;
    if (parts.empty()) {
        // A body with no solid colliders still falls and moves, so it gets a shape that touches
        // nothing.
        body.shapes.push_back(std::make_unique<btEmptyShape>());
        shape = body.shapes.back().get();
    } else {
        // The compound keeps raw pointers to its children; body.shapes owns both for as long as
        // the Bullet body exists.
        auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
        shape = compound.get();
        body.shapes.push_back(std::move(compound));
        for (const Entry* e : parts) {
            body.shapes.push_back(MakeShape(e->world.kind, e->dims));
            // Children are placed relative to the object's origin, which is also Bullet's centre
            // of mass, so an off-centre collider does not shift the point the body turns about.
            static_cast<btCompoundShape*>(shape)->addChildShape(
                btTransform(btQuaternion::getIdentity(), Bt(e->offset)), body.shapes.back().get());
            body.built.push_back(MirrorKey{e->world.kind, e->dims, e->offset, e->layer, RoleInBody});
        }
    }
    float mass = body.rb->mass;
    // Bullet treats mass 0 as static, so a bad mass must not get through.
    if (!Positive(mass)) {
        if (!body.warned)
            Debug::LogWarning("Physics: the Rigidbody of \"{0}\" has a mass that is not positive; 1 is used",
                              body.object->name);
        body.warned = true;
        mass = 1.f;
    }
    btVector3 inertia(0, 0, 0);
    // The empty shape has no inertia to compute; the zero that stays means contacts and forces
    // cannot turn the body.
    if (!parts.empty()) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    body.bt = std::make_unique<btRigidBody>(info);
    body.bt->setUserIndex(std::clamp(body.object->layer(), 0, 31));
    // The body must not fall asleep, since Simulate overwrites its pose and velocity each step.
    body.bt->setActivationState(DISABLE_DEACTIVATION);
    // Must be set before addRigidBody, which otherwise applies the world's gravity. Simulate sets
    // gravity for each body instead, so that useGravity works.
    body.bt->setFlags(body.bt->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Stores the requested mass and not the replacement, so an unchanged bad mass compares equal
    // next time.
    body.builtMass = body.rb->mass;
    _bullet->world.addRigidBody(body.bt.get());
    body.dirty = false;
}

void PhysicsWorld::Simulate(float dt) {
    // Solid colliders outside dynamic bodies follow their objects into Bullet;
    // those of a dynamic body are its parts, in registration order.
    for (Body& b : _bodies)
        b.parts.clear();
    // The parts are pointers into _colliders, which may move when a collider is added, so they are
    // gathered anew on each call.
    for (Entry& e : _colliders) {
        if (!e.collider) continue;
        int role = RoleNone;
        // Triggers and colliders that are not live get no role, which also takes an existing
        // mirror out of Bullet.
        if (e.live && !e.trigger)
            role = e.body < 0 ? RoleStatic : Dynamic(e.body) ? RoleInBody : RoleKinematic;
        if (role == RoleInBody) _bodies[static_cast<size_t>(e.body)].parts.push_back(&e);
        SyncMirror(e, role);
    }
    std::vector<int32_t>& stepped = _stepped;
    stepped.clear();
    for (size_t i = 0; i < _bodies.size(); ++i) {
        Body& b = _bodies[i];
        if (!b.rb) continue;
        if (b.rb->isKinematic) {
            // With the Bullet body gone, the colliders of a kinematic body are mirrored singly.
            // Turning it dynamic again finds no body and rebuilds.
            DropBody(b);
            continue;
        }
        Rigidbody& rb = *b.rb;
        const Transform& t = b.object->transform();
        const Vector3 pos = t.position();
        const Quaternion rot = t.rotation();
        if (b.object->IsDestroying() || !Finite(pos) || !Finite(rot)) {
            DropBody(b);
            continue;
        }
        if (!Finite(rb.velocity) || !Finite(rb.angularVelocity)) {
            Debug::LogWarning(
                "Physics: the Rigidbody of \"{0}\" has a non-finite velocity; it is set to zero",
                b.object->name);
            // A NaN handed to the solver could spread to other bodies through their contacts.
            rb.velocity = rb.angularVelocity = Vector3(0);
        }
        // Slots are reused, so slot order is not registration order: slot 0 may hold id 5 while
        // slot 1 holds id 2. A fixed order keeps the comparison with built from failing
        // needlessly.
        std::sort(b.parts.begin(), b.parts.end(),
                  [](const Entry* x, const Entry* y) { return x->id < y->id; });
        // The Bullet body is kept only if its colliders, their keys and its mass all match what it
        // was built from.
        bool same = b.bt && !b.dirty && b.parts.size() == b.built.size() && SameMass(b.builtMass, rb.mass);
        for (size_t k = 0; same && k < b.parts.size(); ++k) {
            const Entry& e = *b.parts[k];
            same = b.built[k] == MirrorKey{e.world.kind, e.dims, e.offset, e.layer, RoleInBody};
        }
        if (!same) BuildBody(b, b.parts);
        btRigidBody& bt = *b.bt;
        // Code may have moved the object or changed its velocity since the last step.
        bt.setWorldTransform(btTransform(Bt(rot), Bt(pos)));
        bt.setLinearVelocity(Bt(rb.velocity));
        bt.setAngularVelocity(Bt(rb.angularVelocity));
        // Read each step, so changes to useGravity or the global gravity take effect at the next
        // one.
        bt.setGravity(rb.useGravity ? Bt(Physics::gravity) : btVector3(0, 0, 0));
        _bullet->world.updateSingleAabb(&bt);
        stepped.push_back(static_cast<int32_t>(i));
    }
    // With 0 substeps Bullet advances once by exactly dt and carries no remainder over, which
    // suits a caller that already uses fixed steps.
    _bullet->world.stepSimulation(dt, 0, dt);
    // Results are copied back after the whole step, and only for bodies that were fed in above;
    // the skipped ones have no Bullet body to read.
    for (int32_t i : stepped) {
        Body& b = _bodies[static_cast<size_t>(i)];
        const btTransform& t = b.bt->getWorldTransform();
        Transform& tr = b.object->transform();
        tr.SetPosition(Zg(t.getOrigin()));
        tr.SetRotation(Zg(t.getRotation()));
        b.rb->velocity = Zg(b.bt->getLinearVelocity());
        b.rb->angularVelocity = Zg(b.bt->getAngularVelocity());
    }
    // These objects have just moved, so the bounds from the first Refresh are out of date, and the
    // sweep would look for contacts at the old places.
    for (size_t i = 0; i < _colliders.size(); ++i)
        if (_colliders[i].collider && _colliders[i].live && Dynamic(_colliders[i].body)) RefreshAt(i);
}

// ---- contacts

void PhysicsWorld::FindTouching() {
    // The sweep axis is the one along which the colliders spread widest.
    Vector3 sum(0), sum2(0);
    size_t live = 0;
    // Kept between steps so that a warm world allocates nothing.
    std::vector<uint32_t>& order = _order;
    order.clear();
    // Hot holds what the sweep reads, so these passes stay in cache.
    for (uint32_t i : _sweepOrder) {
        // A slot that was freed and reused since the last step has inSweep false, so its old place
        // is dropped and the next loop appends it once.
        Hot& h = _hot[i];
        if (h.live && h.inSweep)
            order.push_back(i);
        else
            h.inSweep = false;
    }
    for (uint32_t i = 0; i < _hot.size(); ++i) {
        Hot& h = _hot[i];
        if (!h.live) continue;
        ++live;
        const Vector3 c = (h.min + h.max) * 0.5f;
        sum += c;
        sum2 += c * c;
        if (!h.inSweep) {
            h.inSweep = true;
            order.push_back(i);
        }
    }
    Vector3 spread(0);
    if (live > 0) {
        const Vector3 n(static_cast<float>(live));
        // Variance per axis, as the mean of squares minus the square of the mean: centres at 0 and
        // 10 give 50 - 25 = 25.
        spread = sum2 / n - (sum / n) * (sum / n);
        int widest = 0;
        for (int i = 1; i < 3; ++i)
            if (spread[i] > spread[widest]) widest = i;
        // Switch only for a clear gain: a switch costs a full sort.
        if (spread[widest] > 1.5f * spread[_axis]) _axis = widest;
    }
    // Strips cut the next widest axis, so the sweep stays linear in a crowd
    // that covers a plane rather than a line.
    const int a1 = spread[(_axis + 1) % 3] >= spread[(_axis + 2) % 3] ? (_axis + 1) % 3 : (_axis + 2) % 3;
    // The three axis numbers add up to 3, so this is the one left over: axes 0 and 2 leave 1.
    const int a2 = 3 - _axis - a1;
    _proxies.clear();
    float lo = std::numeric_limits<float>::infinity(), hi = -lo, extentSum = 0;
    for (uint32_t i : order) {
        const Hot& h = _hot[i];
        _proxies.push_back(
            Proxy{h.min[_axis], h.max[_axis], h.min[a1], h.max[a1], h.min[a2], h.max[a2], i, h.info});
        lo = std::min(lo, h.min[a1]);
        hi = std::max(hi, h.max[a1]);
        extentSum += h.max[a1] - h.min[a1];
    }
    // Insertion sort: the order of the last step is nearly right. Too much
    // disorder (a new axis, a burst of new colliders) falls back to a full sort.
    size_t moves = 0;
    // Allows about eight shifts per collider; 100 colliders may cost 864 before the full sort
    // takes over. The insertion stops only between elements, so the list is still complete then.
    const size_t budget = 8 * _proxies.size() + 64;
    for (size_t i = 1; i < _proxies.size() && moves <= budget; ++i) {
        Proxy p = _proxies[i];
        size_t j = i;
        while (j > 0 && _proxies[j - 1].min0 > p.min0) {
            _proxies[j] = _proxies[j - 1];
            --j;
            ++moves;
        }
        _proxies[j] = p;
    }
    if (moves > budget)
        std::sort(_proxies.begin(), _proxies.end(),
                  [](const Proxy& a, const Proxy& b) { return a.min0 < b.min0; });
    // Saved as the starting order for the next step.
    _sweepOrder.clear();
    for (const Proxy& p : _proxies)
        _sweepOrder.push_back(p.entry);

    // A strip is a few typical colliders wide. Each collider goes into every
    // strip it crosses, in sweep order, so each strip comes out sorted.
    const size_t n = _proxies.size();
    int strips = 1;
    float stripScale = 0;
    // With few colliders one strip is enough; a scale of 0 then sends each value to strip 0. The
    // second test avoids dividing by a zero range.
    if (n > 64 && hi > lo) {
        // For 1000 colliders of size 1 spread over 200, the width is 4, giving 50 strips and a
        // scale of 0.25; a value 9 above lo falls in strip 2. The second term caps the count at
        // 1024.
        const float width = std::max(4.f * extentSum / static_cast<float>(n), (hi - lo) / 1024.f);
        strips = std::clamp(static_cast<int>(std::ceil((hi - lo) / width)), 1, 1024);
        stripScale = static_cast<float>(strips) / (hi - lo);
    }
    const auto stripOf = [&](float v) {
        // The clamp matters at the upper end, where v equal to hi would give the index strips.
        return std::clamp(static_cast<int>((v - lo) * stripScale), 0, strips - 1);
    };
    // A counting sort: the counts go one place to the right, so the running sum turns them into
    // start offsets. Strips holding 2, 0 and 3 give 0, 2, 2, 5, and the last number is the total.
    _stripStart.assign(static_cast<size_t>(strips) + 1, 0);
    for (Proxy& p : _proxies) {
        const int s0 = stripOf(p.min1), s1 = stripOf(p.max1);
        // Must be set before the proxies are copied into strips. If one collider spans strips 2 to
        // 5 and another 4 to 7, they meet in 4 and 5, and the pair counts only in 4, where the
        // later one starts. A collider in one strip can meet another only once.
        if (s1 > s0) p.info |= WideBit;
        for (int s = s0; s <= s1; ++s)
            ++_stripStart[static_cast<size_t>(s) + 1];
    }
    for (size_t s = 1; s < _stripStart.size(); ++s)
        _stripStart[s] += _stripStart[s - 1];
    _stripped.resize(_stripStart.back());
    // A moving write position per strip, so that _stripStart keeps the real starts for the sweep.
    _stripFill.assign(_stripStart.begin(), _stripStart.end() - 1);
    for (const Proxy& p : _proxies)
        for (int s = stripOf(p.min1), s1 = stripOf(p.max1); s <= s1; ++s)
            _stripped[_stripFill[static_cast<size_t>(s)]++] = p;

    _touching.clear();
    const auto consider = [&](const Proxy& p, const Proxy& q, int s) {
        // The sweep has already established overlap on the main axis, so only the other two are
        // left.
        if (q.min1 > p.max1 || q.max1 < p.min1 || q.min2 > p.max2 || q.max2 < p.min2) return;
        if (!((_layerCollides[p.info & 31u] >> (q.info & 31u)) & 1u)) return;
        // Two wide colliders meet in several strips: count them in the one holding both their starts.
        if ((p.info & q.info & WideBit) && stripOf(std::max(p.min1, q.min1)) != s) return;
        const Entry& a = _colliders[p.entry];
        const Entry& b = _colliders[q.entry];
        // A trigger needs real overlap, while two solids count as touching within the contact
        // offset, the same distance by which their bounds were widened together.
        const float tolerance = (p.info | q.info) & TriggerBit ? 0.f : Physics::ContactOffset;
        if (a.object == b.object || !detail::ShapesTouch(a.world, b.world, tolerance)) return;
        // Lower id first gives a pair one key whichever side the sweep met first: ids 3 and 7
        // always give 3 << 32 | 7. The entries are swapped to match.
        if (a.id < b.id)
            _touching.push_back(Touch{(uint64_t{a.id} << 32) | b.id, p.entry, q.entry});
        else
            _touching.push_back(Touch{(uint64_t{b.id} << 32) | a.id, q.entry, p.entry});
    };
    for (int s = 0; s < strips; ++s) {
        const Proxy* ps = _stripped.data() + _stripStart[static_cast<size_t>(s)];
        const size_t count = _stripStart[static_cast<size_t>(s) + 1] - _stripStart[static_cast<size_t>(s)];
        // A pair needs a body on one side. A collider with a body sweeps every
        // later collider; one without sweeps only the later ones with a body, so
        // a crowd of body-less colliders never meets itself.
        _withBody.clear();
        for (size_t i = 0; i < count; ++i)
            if (ps[i].info & BodyBit) _withBody.push_back(static_cast<uint32_t>(i));
        // Moves forward only, to the first collider with a body after position i. With bodies at 1
        // and 3, the body-less collider at 2 tests only 3; its pair with 1 was found when 1 swept.
        size_t nextBody = 0;
        for (size_t i = 0; i < count; ++i) {
            const Proxy& p = ps[i];
            while (nextBody < _withBody.size() && _withBody[nextBody] <= i) ++nextBody;
            if (p.info & BodyBit) {
                // The strip is sorted by min0, so the first collider that starts beyond p's end
                // closes the search.
                for (size_t j = i + 1; j < count && ps[j].min0 <= p.max0; ++j) consider(p, ps[j], s);
            } else {
                for (size_t k = nextBody; k < _withBody.size() && ps[_withBody[k]].min0 <= p.max0; ++k)
                    consider(p, ps[_withBody[k]], s);
            }
        }
    }
    std::sort(_touching.begin(), _touching.end(),
              [](const Touch& x, const Touch& y) { return x.key < y.key; });

    // New contacts: in this step's list but not in the last one's.
    _events.clear();
    size_t k = 0;
    for (const Touch& t : _touching) {
        // Both lists are sorted by key, so one forward walk compares them: with 5 and 9 before and
        // 5 and 7 now, only 7 is new.
        while (k < _previous.size() && _previous[k].key < t.key)
            ++k;
        if (k < _previous.size() && _previous[k].key == t.key) continue;
        const Entry& a = _colliders[t.a];
        const Entry& b = _colliders[t.b];
        // The event holds Refs because either collider may be gone by the time it is delivered.
        _events.push_back(Event{a.collider, b.collider, a.trigger || b.trigger});
    }
    // Only the keys are read from _previous, so its slot numbers may go stale without harm.
    _previous.swap(_touching);
}

void PhysicsWorld::DeliverContacts() {
    // Handlers may cause new events; those wait for the next step.
    std::vector<Event>& events = _delivering;
    events.swap(_events);
    for (const Event& ev : events) {
        Collider* a = ev.a.Get();
        Collider* b = ev.b.Get();
        // Checked at delivery and not when found, because an earlier handler may have destroyed or
        // disabled either side.
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
        // Each side hears about the other. The second call checks both Refs again, since the first
        // may have run handlers that ended one.
        Deliver(ev.a, ev.b, ev.trigger);
        Deliver(ev.b, ev.a, ev.trigger);
    }
    events.clear();
}

// Calls the enter handler on the behaviours of self's object. They are gathered before the first
// call, so one added by a handler does not get this event.
void PhysicsWorld::Deliver(const Ref<Collider>& self, const Ref<Collider>& other, bool trigger) {
    Collider* s = self.Get();
    if (!s || !other) return;
    _targets.clear();
    for (const std::unique_ptr<Component>& c : s->gameObject().components())
        if (MonoBehaviour* m = AsMonoBehaviour(c.get())) _targets.emplace_back(m);
    // A handler may add components or end either side: hold everything by Ref.
    std::vector<Ref<MonoBehaviour>> targets;
    // The list is moved into a local, so a nested call would fill its own and not alter the one
    // being walked.
    targets.swap(_targets);
    for (const Ref<MonoBehaviour>& t : targets) {
        MonoBehaviour* m = t.Get();
        Collider* o = other.Get();
        // Once the other collider is gone there is nothing left to report to the remaining
        // behaviours.
        if (!o) break;
        if (!m || !m->isActiveAndEnabled()) continue;
        if (trigger) {
            m->OnTriggerEnter(*o);
        } else {
            Collision collision(*o);
            m->OnCollisionEnter(collision);
        }
    }
    targets.clear();
    // Hands the storage back for reuse, unless a nested call has left something there.
    if (_targets.empty()) _targets.swap(targets);
}

// ---- queries

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    // Rejects a zero direction; the negated comparison also turns away a NaN distance, while
    // infinity is accepted.
    if (!Finite(ray.origin) || !Finite(ray.direction) || glm::length(ray.direction) < 0.5f ||
        !(maxDistance >= 0))
        return false;
    // Uses the transforms as they are now, so a ray sees objects moved since the last step.
    Refresh();
    // A zero component becomes infinity: direction (0, 0, 1) gives (inf, inf, 1).
    const Vector3 inv = 1.f / ray.direction;
    // Unsigned, so that -1 selects all 32 layers and the shift below brings in zeros.
    const uint32_t mask = static_cast<uint32_t>(layerMask);
    const Entry* best = nullptr;
    float bestT = 0;
    Vector3 bestNormal(0);
    for (const Entry& e : _colliders) {
        // Triggers are not filtered out here, so a ray can hit them.
        if (!e.collider || !e.live || !((mask >> e.layer) & 1u)) continue;
        if (!detail::RayHitsBounds(ray.origin, inv, maxDistance, e.world.min, e.world.max)) continue;
        float t;
        Vector3 normal;
        if (!detail::RayEnters(e.world, ray.origin, ray.direction, maxDistance, t, normal)) continue;
        // Nearest wins; at equal distance the lower id does, so the result does not depend on
        // which slots were reused.
        if (!best || t < bestT || (t == bestT && e.id < best->id)) best = &e, bestT = t, bestNormal = normal;
    }
    // A miss leaves hit unchanged.
    if (!best) return false;
    hit.point = ray.GetPoint(bestT);
    hit.normal = bestNormal;
    hit.distance = bestT;
    hit.collider = best->collider;
    return true;
}

} // namespace zg
