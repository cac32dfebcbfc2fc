/*
 * Registers a body with the physics world while it is enabled; the destructor takes out one that
 * still holds a slot.
 */
#include "engine/Engine.h"
#include "engine/Physics.h"

#include "engine/internal/EngineCore.h"
#include "physics/PhysicsWorld.h"

namespace zg {

Rigidbody::~Rigidbody() {
    if (_slot >= 0)
        if (Engine* engine = Engine::Current()) engine->core().physics().Remove(*this, false);
}

void Rigidbody::OnEnable() {
    Engine::Get().core().physics().Add(*this);
}

void Rigidbody::OnDisable() {
    Engine::Get().core().physics().Remove(*this);
}

} // namespace zg
