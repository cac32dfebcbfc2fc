/*
 * Keeps a collider registered with the physics world while it is enabled, and takes it out when it
 * is disabled or destroyed.
 */
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"

#include "engine/internal/EngineCore.h"
#include "physics/PhysicsWorld.h"

namespace zg {

Collider::~Collider() {
    // Remove resets the slot to -1, so a slot still held means the collider never left.
    if (_slot >= 0)
        if (Engine* engine = Engine::Current()) engine->core().physics().Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = GetComponent<Rigidbody>();
    return rb && rb->enabled() ? rb : nullptr;
}

void Collider::OnEnable() {
    Engine::Get().core().physics().Add(*this);
}

void Collider::OnDisable() {
    Engine::Get().core().physics().Remove(*this);
}

void Collider::OnValidate() {
    // "enabled" may be what was written.
    EnabledWritten();
}

} // namespace zg
