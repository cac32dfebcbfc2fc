#include "physics/PhysicsWorld.h"

#include "physics/PhysicsShapes.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Project.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace zg {

namespace detail {

// Bullet's pair filter: only pairs with a dynamic body, on layers that collide.
struct LayerFilter final : btOverlapFilterCallback {
    const std::array<uint32_t, 32>* collides = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const btCollisionObject* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const btCollisionObject* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
        return ((*collides)[static_cast<size_t>(a->getUserIndex())] >> b->getUserIndex()) & 1u;
    }
};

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

constexpr int RoleNone = 0, RoleStatic = 1, RoleKinematic = 2, RoleInBody = 3;

// x * 0 is 0 for every finite x and NaN otherwise: one test for all the parts.
bool Finite(const Vector3& v) {
    return v.x * 0.f + v.y * 0.f + v.z * 0.f == 0.f;
}
bool Finite(const Quaternion& q) {
    return q.w * 0.f + q.x * 0.f + q.y * 0.f + q.z * 0.f == 0.f;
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
        return std::make_unique<btCapsuleShape>(std::max(dims.x, tiny), dims.y);
    }
    return nullptr;
}

} // namespace

PhysicsWorld::PhysicsWorld() : _bullet(std::make_unique<detail::BulletWorld>()) {
    const Project& project = Project::Current();
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            if (project.LayersCollide(a, b)) _layerCollides[static_cast<size_t>(a)] |= 1u << b;
    _bullet->filter.collides = &_layerCollides;
    _bullet->world.getPairCache()->setOverlapFilterCallback(&_bullet->filter);
    _bullet->world.setGravity(Bt(Physics::gravity));
    // Moved objects are updated one by one; the rest of the tree is left alone.
    _bullet->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    for (Entry& e : _colliders)
        if (e.btObject) _bullet->world.removeCollisionObject(e.btObject.get());
    for (Body& b : _bodies)
        DropBody(b);
}

// ---- registration

void PhysicsWorld::Add(Collider& c) {
    if (c._slot >= 0) return;
    int32_t slot;
    if (!_freeColliders.empty()) {
        slot = _freeColliders.back();
        _freeColliders.pop_back();
    } else {
        slot = static_cast<int32_t>(_colliders.size());
        _colliders.emplace_back();
        _sources.emplace_back();
        _hot.emplace_back();
        _shapes.emplace_back();
        _sweepPos.emplace_back(-1);
        // Room for every slot to be free: a battle in which many die at once
        // then frees them without allocating.
        _freeColliders.reserve(_colliders.capacity());
    }
    c._slot = slot;
    const size_t i = static_cast<size_t>(slot);
    Source& s = _sources[i];
    s = Source{};
    s.collider = &c;
    s.object = &c.gameObject();
    s.transform = &c.transform();
    s.id = _nextId++;
    _hot[i] = Hot{};
    Attach(c, static_cast<uint32_t>(slot));
}

void PhysicsWorld::Attach(Collider& c, uint32_t slot) {
    Rigidbody* rb = c.gameObject().GetComponent<Rigidbody>();
    SetBody(slot, rb ? rb->_slot : -1);
}

void PhysicsWorld::SetBody(uint32_t slot, int32_t body) {
    Entry& e = _colliders[slot];
    if (e.body >= 0) _bodies[static_cast<size_t>(e.body)].dirty = true;
    e.body = body;
    if (body >= 0) _bodies[static_cast<size_t>(body)].dirty = true;
    _sources[slot].stale = true;
    _sources[slot].hasBody = body >= 0;
}

void PhysicsWorld::Remove(Collider& c) {
    if (c._slot < 0) return;
    const size_t i = static_cast<size_t>(c._slot);
    Entry& e = _colliders[i];
    if (e.btObject) _bullet->world.removeCollisionObject(e.btObject.get());
    if (e.body >= 0) _bodies[static_cast<size_t>(e.body)].dirty = true;
    e = Entry{};
    _sources[i] = Source{};
    _hot[i] = Hot{};
    LeaveSweep(static_cast<uint32_t>(i));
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
        _rigidbodies.emplace_back();
        _freeBodies.reserve(_bodies.capacity());
    }
    rb._slot = slot;
    Body& b = _bodies[static_cast<size_t>(slot)];
    b.rb = &rb;
    b.object = &rb.gameObject();
    b.dirty = true;
    _rigidbodies[static_cast<size_t>(slot)] = &rb;
    std::vector<Collider*>& colliders = _scratchColliders;
    colliders.clear();
    rb.gameObject().GetComponents(colliders);
    for (Collider* c : colliders)
        if (c->_slot >= 0) SetBody(static_cast<uint32_t>(c->_slot), slot);
}

void PhysicsWorld::Remove(Rigidbody& rb, bool objectAlive) {
    if (rb._slot < 0) return;
    if (objectAlive) {
        std::vector<Collider*>& colliders = _scratchColliders;
        colliders.clear();
        rb.gameObject().GetComponents(colliders);
        for (Collider* c : colliders)
            if (c->_slot >= 0 && _colliders[static_cast<size_t>(c->_slot)].body == rb._slot)
                SetBody(static_cast<uint32_t>(c->_slot), -1);
    } else {
        for (uint32_t i = 0; i < _colliders.size(); ++i)
            if (_colliders[i].body == rb._slot) SetBody(i, -1);
    }
    DropBody(_bodies[static_cast<size_t>(rb._slot)]);
    _bodies[static_cast<size_t>(rb._slot)] = Body{};
    _rigidbodies[static_cast<size_t>(rb._slot)] = nullptr;
    _freeBodies.push_back(rb._slot);
    rb._slot = -1;
}

bool PhysicsWorld::Dynamic(int32_t body) const {
    return body >= 0 && !_rigidbodies[static_cast<size_t>(body)]->isKinematic;
}

// ---- the step

void PhysicsWorld::Step(float dt) {
    bool dynamic = false;
    for (const Rigidbody* rb : _rigidbodies)
        if (rb && !rb->isKinematic) {
            dynamic = true;
            break;
        }
    Refresh();
    if (dynamic) Simulate(dt);
    FindTouching();
}

static_assert(sizeof(WorldShape) <= 64, "the sweep's exact tests read one line per shape");

void PhysicsWorld::Refresh() {
    static_assert(sizeof(Source) <= 64, "the refresh reads one line per collider");
    const uint32_t n = static_cast<uint32_t>(_sources.size());
    // What a collider is taken from lies all over the heap: ask for it a few
    // colliders ahead, so that its cache misses overlap the work on the others.
    constexpr uint32_t Ahead = 6;
    for (uint32_t i = 0; i < n; ++i) {
        if (i + Ahead < n) Prefetch(_sources[i + Ahead]);
        if (!_sources[i].collider) continue;
        const Change change = Changed(_sources[i], _hot[i]);
        if (change == Change::Other || (change == Change::Pose && !(_hot[i].live && Shift(i)))) Take(i);
    }
}

void PhysicsWorld::Prefetch(const Source& s) {
    if (!s.collider) return;
    const char* c = reinterpret_cast<const char*>(s.collider);
    const char* o = reinterpret_cast<const char*>(s.object);
    const char* t = reinterpret_cast<const char*>(s.transform);
    for (int line = 0; line < 3; ++line) {
        __builtin_prefetch(c + 64 * line);
        __builtin_prefetch(o + 64 * line);
        __builtin_prefetch(t + 64 * line);
    }
}

PhysicsWorld::Change PhysicsWorld::Changed(const Source& s, const Hot& h) {
    const Collider& c = *s.collider;
    const GameObject& o = *s.object;
    // Being destroyed lasts until the collider leaves: out once, then nothing to do.
    if (o.IsDestroying() || c.IsDestroying()) return h.live ? Change::Other : Change::None;
    if (s.stale || c.isTrigger != s.trigger || o.layer() != s.layer || c.center != s.center)
        return Change::Other;
    bool sameSize = false;
    switch (c._shape) {
    case ColliderShape::Box:
        sameSize = static_cast<const BoxCollider&>(c).size == s.size;
        break;
    case ColliderShape::Sphere:
        sameSize = static_cast<const SphereCollider&>(c).radius == s.size.x;
        break;
    case ColliderShape::Capsule: {
        const CapsuleCollider& cap = static_cast<const CapsuleCollider&>(c);
        sameSize = cap.radius == s.size.x && cap.height == s.size.y;
        break;
    }
    }
    if (!sameSize) return Change::Other;
    return s.transform->poseVersion() != s.pose ? Change::Pose : Change::None;
}

bool PhysicsWorld::Shift(uint32_t slot) {
    Source& s = _sources[slot];
    const Transform& t = *s.transform;
    const bool root = !t.parent();
    const Quaternion rot = root ? t.localRotation() : t.rotation();
    const Vector3 scale = root ? t.localScale() : t.lossyScale();
    WorldShape& w = _shapes[slot];
    if (rot != w.rotation || scale != w.scale) return false;
    const Vector3 pos = root ? t.localPosition() : t.position();
    const Vector3 center = s.center == Vector3(0) ? pos : pos + rot * (scale * s.center);
    const Vector3 delta = center - w.center;
    Hot& h = _hot[slot];
    const Vector3 min = h.min + delta, max = h.max + delta;
    if (!Finite(min) || !Finite(max)) return false;
    h.min = min;
    h.max = max;
    w.center = center;
    s.pose = t.poseVersion();
    if (_sweepPos[slot] >= 0) FillProxy(_proxies[static_cast<size_t>(_sweepPos[slot])], slot);
    return true;
}

void PhysicsWorld::LeaveSweep(uint32_t slot) {
    int32_t& pos = _sweepPos[slot];
    if (pos >= 0) _proxies[static_cast<size_t>(pos)].info |= GoneBit;
    pos = -1;
}

Vector3 PhysicsWorld::OffsetOf(uint32_t slot) const {
    return _shapes[slot].scale * _sources[slot].center;
}

void PhysicsWorld::Take(uint32_t slot) {
    Source& s = _sources[slot];
    const Collider& c = *s.collider;
    s.stale = false;
    s.pose = s.transform->poseVersion();
    s.layer = s.object->layer();
    s.trigger = c.isTrigger;
    s.center = c.center;
    switch (c._shape) {
    case ColliderShape::Box:
        s.size = static_cast<const BoxCollider&>(c).size;
        break;
    case ColliderShape::Sphere:
        s.size = Vector3(static_cast<const SphereCollider&>(c).radius, 0, 0);
        break;
    case ColliderShape::Capsule: {
        const CapsuleCollider& cap = static_cast<const CapsuleCollider&>(c);
        s.size = Vector3(cap.radius, cap.height, 0);
        break;
    }
    }
    Hot& h = _hot[slot];
    h.live = TakeShape(slot);
    h.info = static_cast<uint32_t>(LayerOf(s)) | (s.hasBody ? BodyBit : 0u) | (s.trigger ? TriggerBit : 0u);
    if (!h.live)
        LeaveSweep(slot);
    else if (_sweepPos[slot] >= 0)
        FillProxy(_proxies[static_cast<size_t>(_sweepPos[slot])], slot);
    else
        _joining.push_back(slot);
}

bool PhysicsWorld::TakeShape(uint32_t slot) {
    Source& s = _sources[slot];
    const GameObject& o = *s.object;
    const Collider& c = *s.collider;
    if (o.IsDestroying() || c.IsDestroying()) return false;
    const Transform& t = *s.transform;
    // Most colliders sit on top-level objects, whose local pose is their world
    // pose: skip the world update.
    const bool root = !t.parent();
    const Vector3 pos = root ? t.localPosition() : t.position();
    const Quaternion rot = root ? t.localRotation() : t.rotation();
    const Vector3 scale = root ? t.localScale() : t.lossyScale();
    bool sizeOk = false;
    const Vector3 absScale = glm::abs(scale);
    Vector3 dims;
    switch (c._shape) {
    case ColliderShape::Box:
        sizeOk = Positive(s.size.x) && Positive(s.size.y) && Positive(s.size.z);
        dims = s.size * absScale;
        break;
    case ColliderShape::Sphere:
        sizeOk = Positive(s.size.x);
        dims = Vector3(s.size.x * std::max({absScale.x, absScale.y, absScale.z}), 0, 0);
        break;
    case ColliderShape::Capsule: {
        sizeOk = Positive(s.size.x) && Positive(s.size.y);
        const float r = s.size.x * std::max(absScale.x, absScale.z);
        dims = Vector3(r, std::max(0.f, s.size.y * absScale.y - 2.f * r), 0);
        break;
    }
    }
    const bool placeOk = Finite(pos) && Finite(rot) && Finite(scale) && Finite(s.center);
    if (!sizeOk || !placeOk) {
        if (!s.warned) {
            s.warned = true;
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
    s.warned = false;
    WorldShape& w = _shapes[slot];
    w.kind = c._shape;
    w.dims = dims;
    w.scale = scale;
    // Most colliders sit at their object's origin: no turn to apply.
    w.center = s.center == Vector3(0) ? pos : pos + rot * (scale * s.center);
    w.rotation = rot;
    Vector3 extent;
    switch (c._shape) {
    case ColliderShape::Box: {
        const glm::mat3 axes = glm::mat3_cast(rot);
        const Vector3 half = dims * 0.5f;
        for (int i = 0; i < 3; ++i)
            extent[i] =
                std::abs(axes[0][i]) * half.x + std::abs(axes[1][i]) * half.y + std::abs(axes[2][i]) * half.z;
        break;
    }
    case ColliderShape::Sphere:
        extent = Vector3(dims.x);
        break;
    case ColliderShape::Capsule:
        extent = glm::abs(rot * Vector3(0, dims.y * 0.5f, 0)) + Vector3(dims.x);
        break;
    }
    // Half the contact offset on each side: two solid bounds meet within the whole offset.
    extent += Vector3(Physics::ContactOffset * 0.5f);
    Hot& h = _hot[slot];
    h.min = w.center - extent;
    h.max = w.center + extent;
    return Finite(h.min) && Finite(h.max);
}

int PhysicsWorld::LayerOf(const Source& s) {
    return std::clamp(s.layer, 0, 31);
}

PhysicsWorld::MirrorKey PhysicsWorld::KeyOf(uint32_t slot, int role) const {
    const WorldShape& w = _shapes[slot];
    return MirrorKey{w.kind, w.dims, OffsetOf(slot), LayerOf(_sources[slot]), role};
}

void PhysicsWorld::SyncMirror(uint32_t slot, int role) {
    btDiscreteDynamicsWorld& world = _bullet->world;
    Entry& e = _colliders[slot];
    const WorldShape& w = _shapes[slot];
    const MirrorKey key = KeyOf(slot, role);
    if (e.btObject && !(key == e.mirror)) {
        world.removeCollisionObject(e.btObject.get());
        e.btObject.reset();
        e.btShape.reset();
    }
    e.mirror = key;
    if (role != RoleStatic && role != RoleKinematic) return;
    if (!e.btObject) {
        e.btShape = MakeShape(w.kind, w.dims);
        e.btObject = std::make_unique<btCollisionObject>();
        e.btObject->setCollisionShape(e.btShape.get());
        e.btObject->setUserIndex(LayerOf(_sources[slot]));
        e.btObject->setWorldTransform(btTransform(Bt(w.rotation), Bt(w.center)));
        if (role == RoleKinematic) {
            e.btObject->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            e.btObject->setActivationState(DISABLE_DEACTIVATION);
        } else {
            e.btObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            e.btObject->setActivationState(ISLAND_SLEEPING);
        }
        world.addCollisionObject(e.btObject.get());
        e.mirroredPos = w.center;
        e.mirroredRot = w.rotation;
        return;
    }
    if (e.mirroredPos == w.center && e.mirroredRot == w.rotation) return;
    e.btObject->setWorldTransform(btTransform(Bt(w.rotation), Bt(w.center)));
    world.updateSingleAabb(e.btObject.get());
    e.mirroredPos = w.center;
    e.mirroredRot = w.rotation;
}

void PhysicsWorld::DropBody(Body& body) {
    if (!body.bt) return;
    _bullet->world.removeRigidBody(body.bt.get());
    body.bt.reset();
    body.shapes.clear();
    body.built.clear();
}

void PhysicsWorld::BuildBody(Body& body) {
    DropBody(body);
    btCollisionShape* shape;
    if (body.parts.empty()) {
        body.shapes.push_back(std::make_unique<btEmptyShape>());
        shape = body.shapes.back().get();
    } else {
        auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(body.parts.size()));
        shape = compound.get();
        body.shapes.push_back(std::move(compound));
        for (uint32_t slot : body.parts) {
            const WorldShape& w = _shapes[slot];
            body.shapes.push_back(MakeShape(w.kind, w.dims));
            static_cast<btCompoundShape*>(shape)->addChildShape(
                btTransform(btQuaternion::getIdentity(), Bt(OffsetOf(slot))), body.shapes.back().get());
            body.built.push_back(KeyOf(slot, RoleInBody));
        }
    }
    float mass = body.rb->mass;
    if (!Positive(mass)) {
        if (!body.warned)
            Debug::LogWarning("Physics: the Rigidbody of \"{0}\" has a mass that is not positive; 1 is used",
                              body.object->name);
        body.warned = true;
        mass = 1.f;
    }
    btVector3 inertia(0, 0, 0);
    if (!body.parts.empty()) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    body.bt = std::make_unique<btRigidBody>(info);
    body.bt->setUserIndex(std::clamp(body.object->layer(), 0, 31));
    body.bt->setActivationState(DISABLE_DEACTIVATION);
    body.bt->setFlags(body.bt->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.builtMass = body.rb->mass;
    _bullet->world.addRigidBody(body.bt.get());
    body.dirty = false;
}

void PhysicsWorld::Simulate(float dt) {
    // Solid colliders outside dynamic bodies follow their objects into Bullet;
    // those of a dynamic body are its parts, in registration order.
    for (Body& b : _bodies)
        b.parts.clear();
    const uint32_t n = static_cast<uint32_t>(_sources.size());
    for (uint32_t i = 0; i < n; ++i) {
        if (!_sources[i].collider) continue;
        const Hot& h = _hot[i];
        const int32_t body = _colliders[i].body;
        int role = RoleNone;
        if (h.live && !(h.info & TriggerBit))
            role = body < 0 ? RoleStatic : Dynamic(body) ? RoleInBody : RoleKinematic;
        if (role == RoleInBody) _bodies[static_cast<size_t>(body)].parts.push_back(i);
        SyncMirror(i, role);
    }
    std::vector<int32_t>& stepped = _stepped;
    stepped.clear();
    for (size_t i = 0; i < _bodies.size(); ++i) {
        Body& b = _bodies[i];
        if (!b.rb) continue;
        if (b.rb->isKinematic) {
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
            rb.velocity = rb.angularVelocity = Vector3(0);
        }
        std::sort(b.parts.begin(), b.parts.end(),
                  [this](uint32_t x, uint32_t y) { return _sources[x].id < _sources[y].id; });
        bool same = b.bt && !b.dirty && b.parts.size() == b.built.size() && SameMass(b.builtMass, rb.mass);
        for (size_t k = 0; same && k < b.parts.size(); ++k)
            same = b.built[k] == KeyOf(b.parts[k], RoleInBody);
        if (!same) BuildBody(b);
        btRigidBody& bt = *b.bt;
        // Code may have moved the object or changed its velocity since the last step.
        bt.setWorldTransform(btTransform(Bt(rot), Bt(pos)));
        bt.setLinearVelocity(Bt(rb.velocity));
        bt.setAngularVelocity(Bt(rb.angularVelocity));
        bt.setGravity(rb.useGravity ? Bt(Physics::gravity) : btVector3(0, 0, 0));
        _bullet->world.updateSingleAabb(&bt);
        stepped.push_back(static_cast<int32_t>(i));
    }
    _bullet->world.stepSimulation(dt, 0, dt);
    for (int32_t i : stepped) {
        Body& b = _bodies[static_cast<size_t>(i)];
        const btTransform& t = b.bt->getWorldTransform();
        Transform& tr = b.object->transform();
        tr.SetPosition(Zg(t.getOrigin()));
        tr.SetRotation(Zg(t.getRotation()));
        b.rb->velocity = Zg(b.bt->getLinearVelocity());
        b.rb->angularVelocity = Zg(b.bt->getAngularVelocity());
    }
    // The bodies have moved their objects: take their colliders where they are now.
    for (uint32_t i = 0; i < n; ++i)
        if (_sources[i].collider && Dynamic(_colliders[i].body) &&
            Changed(_sources[i], _hot[i]) != Change::None)
            Take(i);
}

// ---- contacts

bool PhysicsWorld::StripGrid::CloseTo(const StripGrid& g) const {
    // Within a factor of two in width, and the ends within a strip.
    if (count == 1 || g.count == 1) return count == g.count;
    const float width = 1.f / g.scale;
    return count <= 2 * g.count && g.count <= 2 * count && std::abs(lo - g.lo) <= width &&
           std::abs(hi - g.hi) <= width;
}

// A strip is a few typical colliders wide.
PhysicsWorld::StripGrid PhysicsWorld::GridFor(float lo, float hi, float extentSum, size_t n) {
    StripGrid g;
    if (n <= 64 || !(hi > lo)) return g;
    const float width = std::max(4.f * extentSum / static_cast<float>(n), (hi - lo) / 1024.f);
    g.count = std::clamp(static_cast<int>(std::ceil((hi - lo) / width)), 1, 1024);
    g.lo = lo;
    g.hi = hi;
    g.scale = static_cast<float>(g.count) / (hi - lo);
    return g;
}

// Field by field into place: a Proxy built elsewhere and copied in would be
// read back whole right after being written in parts, which stalls.
void PhysicsWorld::FillProxy(Proxy& p, uint32_t slot) const {
    const Hot& h = _hot[slot];
    const int a2 = 3 - _axis - _axis1;
    p.min0 = h.min[_axis];
    p.max0 = h.max[_axis];
    p.min1 = h.min[_axis1];
    p.max1 = h.max[_axis1];
    p.min2 = h.min[a2];
    p.max2 = h.max[a2];
    p.entry = slot;
    p.info = h.info;
}

PhysicsWorld::Spread PhysicsWorld::Gather() {
    // One pass over last step's proxies, in their order, which the colliders
    // taken since have kept up to date: those whose collider left drop out, the
    // rest are counted into the strips of last step's grid and summed into the
    // spread. The colliders that came in join at the end.
    Spread spread;
    // After a step of look-ups the strips may well not be needed: a sweep
    // counts them itself then.
    const bool strips = _swept;
    if (strips) _stripStart.assign(static_cast<size_t>(_grid.count) + 1, 0);
    // A copy: the counts are written through a pointer that could alias the grid.
    const StripGrid grid = _grid;
    uint32_t* const counts = _stripStart.data() + 1;
    const auto count = [&](Proxy& p) {
        if (strips) {
            const int s0 = grid.Of(p.min1), s1 = grid.Of(p.max1);
            p.info = s1 > s0 ? p.info | WideBit : p.info & ~WideBit;
            for (int s = s0; s <= s1; ++s)
                ++counts[s];
        }
        spread.Add(p);
    };
    size_t kept = 0;
    const size_t last = _proxies.size();
    for (size_t r = 0; r < last; ++r) {
        if (_proxies[r].info & GoneBit) continue;
        if (kept != r) _proxies[kept] = _proxies[r];
        count(_proxies[kept++]);
    }
    _proxies.resize(kept);
    for (uint32_t i : _joining) {
        if (!_hot[i].live || _sweepPos[i] >= 0) continue;
        _sweepPos[i] = 0; // placed for good once sorted
        Proxy& p = _proxies.emplace_back();
        FillProxy(p, i);
        count(p);
    }
    _joining.clear();
    // Insertion sort: last step's order is nearly right. Too much disorder (a
    // burst of newcomers) falls back to a full sort.
    size_t moves = 0;
    const size_t budget = 8 * _proxies.size() + 64;
    for (size_t i = 1; i < _proxies.size() && moves <= budget; ++i) {
        if (_proxies[i - 1].min0 <= _proxies[i].min0) continue;
        const Proxy p = _proxies[i];
        size_t j = i;
        do {
            _proxies[j] = _proxies[j - 1];
            --j;
            ++moves;
        } while (j > 0 && _proxies[j - 1].min0 > p.min0);
        _proxies[j] = p;
    }
    if (moves > budget)
        std::sort(_proxies.begin(), _proxies.end(),
                  [](const Proxy& a, const Proxy& b) { return a.min0 < b.min0; });
    return spread;
}

void PhysicsWorld::FindTouching() {
    Spread spread = Gather();
    bool recount = false;
    if (!_proxies.empty()) {
        // The sweep axis is the one along which the colliders spread widest.
        // Sums of doubled centres, along this step's axes: only ratios matter.
        const float n = static_cast<float>(_proxies.size());
        const Vector3 along = spread.sum2 / n - (spread.sum / n) * (spread.sum / n);
        Vector3 var;
        var[_axis] = along.x;
        var[_axis1] = along.y;
        var[3 - _axis - _axis1] = along.z;
        int axis = _axis;
        int widest = 0;
        for (int i = 1; i < 3; ++i)
            if (var[i] > var[widest]) widest = i;
        // Switch only for a clear gain: a switch costs a full sort.
        if (var[widest] > 1.5f * var[axis]) axis = widest;
        const int axis1 = var[(axis + 1) % 3] >= var[(axis + 2) % 3] ? (axis + 1) % 3 : (axis + 2) % 3;
        if (axis != _axis || axis1 != _axis1) {
            const bool resort = axis != _axis;
            _axis = axis;
            _axis1 = axis1;
            spread = Spread{};
            for (Proxy& p : _proxies) {
                FillProxy(p, p.entry);
                spread.Add(p);
            }
            recount = true;
            if (resort)
                std::sort(_proxies.begin(), _proxies.end(),
                          [](const Proxy& a, const Proxy& b) { return a.min0 < b.min0; });
        }
    }
    // Gather counted the strips on last step's grid, which finds the same pairs
    // as any other; only a grid far from this step's crowd is worth a recount.
    const StripGrid best = GridFor(spread.lo, spread.hi, spread.extentSum, _proxies.size());
    for (size_t i = 0; i < _proxies.size(); ++i)
        _sweepPos[_proxies[i].entry] = static_cast<int32_t>(i);
    _touching.clear();
    // A pair needs a body on one side. When the bodies are a few among many
    // colliders without one (soldiers and their bullets before a crowd of
    // zombies), each body looks up what overlaps it along the sweep axis
    // instead of every strip being built and swept: the same pairs, in the
    // same order of their two colliders, for a fraction of the work.
    _withBody.clear();
    float widest = 0.f;
    for (uint32_t i = 0; i < _proxies.size(); ++i) {
        const Proxy& p = _proxies[i];
        if (p.info & BodyBit) _withBody.push_back(i);
        widest = std::max(widest, p.max0 - p.min0);
    }
    if (8 * _withBody.size() < _proxies.size()) {
        _grid = best;
        _swept = false;
        const Proxy* ps = _proxies.data();
        const size_t n = _proxies.size();
        for (uint32_t i : _withBody) {
            const Proxy& p = ps[i];
            // Nothing that starts further back than the widest collider can reach
            // it; the margin covers the rounding of the widths.
            const float from = p.min0 - (widest + 1e-5f * (std::abs(p.min0) + widest) + 1e-6f);
            size_t j = static_cast<size_t>(
                std::lower_bound(ps, ps + n, from, [](const Proxy& q, float v) { return q.min0 < v; }) - ps);
            for (; j < n && ps[j].min0 <= p.max0; ++j) {
                if (j == i || ps[j].max0 < p.min0) continue;
                // A pair of two bodies is met once, from the earlier of them.
                if ((ps[j].info & BodyBit) && j < i) continue;
                if (j < i)
                    ConsiderPair(ps[j], p);
                else
                    ConsiderPair(p, ps[j]);
            }
        }
        FinishTouching();
        return;
    }
    const bool counted = _swept;
    _swept = true;
    if (recount || !counted || !_grid.CloseTo(best)) {
        _grid = best;
        _stripStart.assign(static_cast<size_t>(_grid.count) + 1, 0);
        for (Proxy& p : _proxies) {
            p.info &= ~WideBit;
            for (int s = _grid.Of(p.min1), s1 = _grid.Of(p.max1); s <= s1; ++s)
                ++_stripStart[static_cast<size_t>(s) + 1];
            if (_grid.Of(p.max1) > _grid.Of(p.min1)) p.info |= WideBit;
        }
    }

    // Each collider goes into every strip it crosses, in sweep order, so each
    // strip comes out sorted.
    const StripGrid grid = _grid;
    for (size_t s = 1; s < _stripStart.size(); ++s)
        _stripStart[s] += _stripStart[s - 1];
    _stripped.resize(_stripStart.back());
    _stripFill.assign(_stripStart.begin(), _stripStart.end() - 1);
    for (const Proxy& p : _proxies)
        for (int s = grid.Of(p.min1), s1 = grid.Of(p.max1); s <= s1; ++s)
            _stripped[_stripFill[static_cast<size_t>(s)]++] = p;
    _grid = best;

    const auto consider = [&](const Proxy& p, const Proxy& q, int s) {
        if (q.min1 > p.max1 || q.max1 < p.min1 || q.min2 > p.max2 || q.max2 < p.min2) return;
        // Two wide colliders meet in several strips: count them in the one holding both their starts.
        if ((p.info & q.info & WideBit) && grid.Of(std::max(p.min1, q.min1)) != s) return;
        ConsiderPair(p, q);
    };
    for (int s = 0; s < grid.count; ++s) {
        const Proxy* ps = _stripped.data() + _stripStart[static_cast<size_t>(s)];
        const size_t count = _stripStart[static_cast<size_t>(s) + 1] - _stripStart[static_cast<size_t>(s)];
        if (count == 0) continue;
        // A pair needs a body on one side: a collider with a body sweeps the
        // later colliders, one without only the later ones with a body, so
        // body-less colliders never meet each other. In a dense strip (each
        // collider overlapping several others along the sweep) the colliders are
        // also listed by layer and a collider sweeps only the layers its own
        // meets: a crowd whose layer does not meet itself, a squad of soldiers,
        // then never sweeps itself. A sparse strip is cheaper swept plainly.
        float widths = 0.f, lo = ps[0].min0, hi = ps[0].max0;
        for (uint32_t i = 0; i < count; ++i) {
            widths += ps[i].max0 - ps[i].min0;
            hi = std::max(hi, ps[i].max0);
        }
        if (widths > 2.f * (hi - lo)) {
            uint32_t present = 0;
            for (uint32_t i = 0; i < count; ++i) {
                const uint32_t layer = ps[i].info & 31u;
                LayerList& l = _byLayer[layer];
                if (!((present >> layer) & 1u)) {
                    present |= 1u << layer;
                    l.all.clear();
                    l.bodies.clear();
                    l.nextAll = l.nextBody = 0;
                }
                l.all.push_back(i);
                if (ps[i].info & BodyBit) l.bodies.push_back(i);
            }
            for (uint32_t i = 0; i < count; ++i) {
                const Proxy& p = ps[i];
                const bool body = p.info & BodyBit;
                for (uint32_t meets = present & _layerCollides[p.info & 31u]; meets; meets &= meets - 1) {
                    LayerList& l = _byLayer[static_cast<size_t>(std::countr_zero(meets))];
                    const std::vector<uint32_t>& list = body ? l.all : l.bodies;
                    size_t& next = body ? l.nextAll : l.nextBody;
                    while (next < list.size() && list[next] <= i)
                        ++next;
                    for (size_t k = next; k < list.size() && ps[list[k]].min0 <= p.max0; ++k)
                        consider(p, ps[list[k]], s);
                }
            }
            continue;
        }
        _withBody.clear();
        for (uint32_t i = 0; i < count; ++i)
            if (ps[i].info & BodyBit) _withBody.push_back(i);
        size_t nextBody = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const Proxy& p = ps[i];
            while (nextBody < _withBody.size() && _withBody[nextBody] <= i)
                ++nextBody;
            if (p.info & BodyBit) {
                for (size_t j = i + 1; j < count && ps[j].min0 <= p.max0; ++j)
                    consider(p, ps[j], s);
            } else {
                for (size_t k = nextBody; k < _withBody.size() && ps[_withBody[k]].min0 <= p.max0; ++k)
                    consider(p, ps[_withBody[k]], s);
            }
        }
    }
    FinishTouching();
}

void PhysicsWorld::ConsiderPair(const Proxy& p, const Proxy& q) {
    if (q.min1 > p.max1 || q.max1 < p.min1 || q.min2 > p.max2 || q.max2 < p.min2) return;
    if (!((_layerCollides[p.info & 31u] >> (q.info & 31u)) & 1u)) return;
    const Source& a = _sources[p.entry];
    const Source& b = _sources[q.entry];
    const float tolerance = (p.info | q.info) & TriggerBit ? 0.f : Physics::ContactOffset;
    if (a.object == b.object || !detail::ShapesTouch(_shapes[p.entry], _shapes[q.entry], tolerance)) return;
    if (a.id < b.id)
        _touching.push_back(Touch{(uint64_t{a.id} << 32) | b.id, p.entry, q.entry});
    else
        _touching.push_back(Touch{(uint64_t{b.id} << 32) | a.id, q.entry, p.entry});
}

void PhysicsWorld::FinishTouching() {
    std::sort(_touching.begin(), _touching.end(),
              [](const Touch& x, const Touch& y) { return x.key < y.key; });

    // New contacts: in this step's list but not in the last one's.
    _events.clear();
    size_t k = 0;
    for (const Touch& t : _touching) {
        while (k < _previous.size() && _previous[k].key < t.key)
            ++k;
        if (k < _previous.size() && _previous[k].key == t.key) continue;
        const bool trigger = (_hot[t.a].info | _hot[t.b].info) & TriggerBit;
        _events.push_back(Event{_sources[t.a].collider, _sources[t.b].collider, trigger});
    }
    _previous.swap(_touching);
}

void PhysicsWorld::DeliverContacts() {
    // Handlers may cause new events; those wait for the next step.
    std::vector<Event>& events = _delivering;
    events.swap(_events);
    for (const Event& ev : events) {
        Collider* a = ev.a.Get();
        Collider* b = ev.b.Get();
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
        Deliver(ev.a, ev.b, ev.trigger);
        Deliver(ev.b, ev.a, ev.trigger);
    }
    events.clear();
}

void PhysicsWorld::Deliver(const Ref<Collider>& self, const Ref<Collider>& other, bool trigger) {
    Collider* s = self.Get();
    if (!s || !other) return;
    _targets.clear();
    for (const std::unique_ptr<Component>& c : s->gameObject().components())
        if (MonoBehaviour* m = AsMonoBehaviour(c.get())) _targets.emplace_back(m);
    // A handler may add components or end either side: hold everything by Ref.
    std::vector<Ref<MonoBehaviour>> targets;
    targets.swap(_targets);
    for (const Ref<MonoBehaviour>& t : targets) {
        MonoBehaviour* m = t.Get();
        Collider* o = other.Get();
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
    if (_targets.empty()) _targets.swap(targets);
}

// ---- queries

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    if (!Finite(ray.origin) || !Finite(ray.direction) || glm::length(ray.direction) < 0.5f ||
        !(maxDistance >= 0))
        return false;
    Refresh();
    const Vector3 inv = 1.f / ray.direction;
    const uint32_t mask = static_cast<uint32_t>(layerMask);
    uint32_t best = 0;
    bool found = false;
    float bestT = 0;
    Vector3 bestNormal(0);
    for (uint32_t i = 0; i < _hot.size(); ++i) {
        const Hot& h = _hot[i];
        if (!h.live || !((mask >> (h.info & 31u)) & 1u)) continue;
        if (!detail::RayHitsBounds(ray.origin, inv, maxDistance, h.min, h.max)) continue;
        float t;
        Vector3 normal;
        if (!detail::RayEnters(_shapes[i], ray.origin, ray.direction, maxDistance, t, normal)) continue;
        if (!found || t < bestT || (t == bestT && _sources[i].id < _sources[best].id))
            found = true, best = i, bestT = t, bestNormal = normal;
    }
    if (!found) return false;
    hit.point = ray.GetPoint(bestT);
    hit.normal = bestNormal;
    hit.distance = bestT;
    hit.collider = _sources[best].collider;
    return true;
}

} // namespace zg
