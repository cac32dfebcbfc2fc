/*
 * Forwards ray queries to the running engine's physics world and registers the shape and Rigidbody
 * fields under their names for reflection.
 */
#include "engine/Physics.h"

#include "engine/Engine.h"
#include "engine/Reflect.h"

#include "engine/internal/EngineCore.h"
#include "physics/PhysicsWorld.h"

namespace zg {

Ray::Ray(const Vector3& o, const Vector3& d) : origin(o) {
    // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). A zero or NaN length gives a zero
    // direction instead of a division by zero, and PhysicsWorld::Raycast then reports no hit.
    const float len = glm::length(d);
    direction = len > 0 ? d / len : Vector3(0, 0, 0);
}

// The world refreshes its colliders first, so objects moved since the last step are met where they
// are now. On false, hit is left as it was.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return Engine::Get().core().physics().Raycast(ray, hit, maxDistance, layerMask);
}

void RegisterPhysicsComponents(ComponentRegistry& r) {
    // Fields of the Collider base are listed with each shape: the base itself is no type of its own.
    r.Add<BoxCollider>("BoxCollider")
        .Field("center", &Collider::center)
        .Field("isTrigger", &Collider::isTrigger)
        .Field("enabled", Collider::EnabledSwitch())
        .Field("size", &BoxCollider::size);
    r.Add<SphereCollider>("SphereCollider")
        .Field("center", &Collider::center)
        .Field("isTrigger", &Collider::isTrigger)
        .Field("enabled", Collider::EnabledSwitch())
        .Field("radius", &SphereCollider::radius);
    r.Add<CapsuleCollider>("CapsuleCollider")
        .Field("center", &Collider::center)
        .Field("isTrigger", &Collider::isTrigger)
        .Field("enabled", Collider::EnabledSwitch())
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height);
    // The world compares mass with the value it built the body from, so a written mass takes
    // effect at the next step.
    r.Add<Rigidbody>("Rigidbody")
        .Field("velocity", &Rigidbody::velocity)
        .Field("angularVelocity", &Rigidbody::angularVelocity)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("mass", &Rigidbody::mass);
}

} // namespace zg
