/*
 * Keeps a body in the physics world while it is enabled.
 */
#include "engine/Engine.h"
#include "engine/Physics.h"

#include "PhysicsWorld.h"

namespace zg {

Rigidbody::~Rigidbody() {
    // The engine may be gone by now, so Current is tested for null.
    if (_slot >= 0)
        if (Engine* engine = Engine::Current()) engine->physics().Remove(*this, false);
}

void Rigidbody::OnEnable() {
    Engine::Get().physics().Add(*this);
}

void Rigidbody::OnDisable() {
    Engine::Get().physics().Remove(*this);
}

} // namespace zg
