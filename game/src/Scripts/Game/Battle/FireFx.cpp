/*
 * Keeps a flash on its Target's position and rotation at each physics step and returns it to the
 * pool ShowTime seconds after activation.
 */
#include "game/Scripts/Game/Battle/FireFx.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "game/Scripts/Game/Common/BattlePool.h"

namespace zg {

void FireFx::OnEnable() {
    _time = Time::time() + ShowTime;
}

void FireFx::FixedUpdate() {
    if (_time < Time::time()) {
        BattlePool::Despawn(&gameObject());
        return;
    }
    if (Transform* target = Target.Get()) {
        transform().SetPosition(target->position());
        transform().SetRotation(target->rotation());
    }
}

} // namespace zg
