#pragma once
// The physics the game sees: colliders, rigid bodies, contact events and ray
// casts. Bullet works underneath and never shows through this header.
//
// The world. A collider takes part while it is enabled on an active object that
// is not being destroyed; nothing else is ever in the world. A Rigidbody owns
// the colliders on its own object. Each fixed step (frame step 5) the world:
//  1. takes every collider and body where code has put its object now;
//  2. integrates the dynamic bodies (not kinematic): gravity when useGravity,
//     velocity and angularVelocity (radians per second) in and out, pushed by
//     solid colliders, and writes their pose back to the Transform; kinematic
//     bodies and colliders without a body move only when code moves them;
//  3. finds the touching pairs and, after the step, raises the enter events.
//
// Contacts. A pair is considered only when at least one side has a Rigidbody,
// the two sit on different objects and their layers collide in the layer
// collision matrix of assets/project.json. With a trigger on either side it
// raises OnTriggerEnter(other collider); two solid colliders raise
// OnCollisionEnter(Collision). Each event is raised once, in the step in which
// the contact begins; staying in contact raises nothing, separating and
// touching again raises it again, and so does a collider that is disabled and
// enabled again. Solid colliders touch within ContactOffset, so a body resting
// on the ground stays in contact. Events of a step go out in the order of the
// pair's lower registration number, then the higher one (registration = the
// collider's last enable), the lower side's object first; so the same input
// gives the same order on every run. Every enabled behaviour of the object
// receives it. A pair whose collider has been disabled or deactivated by an
// earlier event of the same step is skipped; an object destroyed by an earlier
// event still receives its events of that step, as destroys take effect at the
// end of the frame.
//
// Bad data. A collider with a size, radius or height that is zero, negative or
// not finite, or on an object whose position, rotation or scale is not finite,
// is left out of the world with one warning that names the object, until it is
// fixed.
//
// Scene fields: colliders "center", "isTrigger", "enabled" and BoxCollider
// "size", SphereCollider "radius", CapsuleCollider "radius", "height" (along
// local y, caps included); Rigidbody "velocity", "angularVelocity",
// "useGravity", "isKinematic", "mass". Sizes scale with the object's lossy scale.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"

#include <cstdint>
#include <limits>

namespace zg {

class Rigidbody;
class PhysicsWorld;
class ComponentRegistry;

enum class ColliderShape { Box, Sphere, Capsule };

// Collider is the shape of an object for contacts and rays. It joins the world
// in OnEnable and leaves it in OnDisable or when destroyed, so the world never
// holds a collider that is not running. Its field "enabled" is its enabled
// switch itself: what a scene file loads, what SetEnabled changes, and what
// the driver and tests read and write by name are one value, and a write by
// name joins or leaves the world as SetEnabled does.
class Collider : public MonoBehaviour {
public:
    ~Collider() override;

    Vector3 center{0, 0, 0};
    bool isTrigger = false;

    ColliderShape shape() const { return _shape; }
    // The enabled Rigidbody on this object, if any.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnValidate() override;

protected:
    explicit Collider(ColliderShape shape) : _shape(shape) {}

private:
    friend class PhysicsWorld;
    friend void RegisterPhysicsComponents(ComponentRegistry& r);
    ColliderShape _shape;
    int32_t _slot = -1; // index in the world while registered
};

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    Vector3 size{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}
    float radius = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    float radius = 0.5f;
    float height = 2.f;
};

// Rigidbody makes the colliders of its object a body: dynamic (moved by the
// world) or kinematic (moved by code only). Its fields are the body's state:
// the world reads them before each step and writes velocity and
// angularVelocity back after it, so code may set them at any time. Disabling
// it detaches the colliders, which then count as having no body.
class Rigidbody final : public MonoBehaviour {
public:
    ~Rigidbody() override;

    Vector3 velocity{0, 0, 0};
    Vector3 angularVelocity{0, 0, 0};
    bool useGravity = true;
    bool isKinematic = false;
    float mass = 1.f;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    int32_t _slot = -1;
};

// The other side of a solid contact, as one side's behaviours see it.
class Collision {
public:
    explicit Collision(Collider& other) : _other(other) {}
    Collider& collider() const { return _other; }
    GameObject& gameObject() const { return _other.gameObject(); }
    Transform& transform() const { return _other.transform(); }
    Rigidbody* rigidbody() const { return _other.attachedRigidbody(); }

private:
    Collider& _other;
};

struct Ray {
    Ray() = default;
    // direction is normalised here.
    Ray(const Vector3& origin, const Vector3& direction);
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;
};

class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr float ContactOffset = 0.01f;
    static inline const Vector3 gravity{0, -9.81f, 0};

    // The closest collider (triggers included) on a layer of layerMask that the
    // ray enters within maxDistance; colliders the ray starts inside are not
    // hit. Colliders are taken where their objects are now. Equal distances go
    // to the earlier registered collider.
    static bool Raycast(const Ray& ray, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = AllLayers);
};

// Registers the colliders and Rigidbody with their scene fields.
void RegisterPhysicsComponents(ComponentRegistry& r);

} // namespace zg
