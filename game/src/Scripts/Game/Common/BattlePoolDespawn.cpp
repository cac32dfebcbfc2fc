/*
 * Returns its object to the pool ShowTime seconds after each activation, checked at every physics
 * step.
 */
#include "game/Scripts/Game/Common/BattlePoolDespawn.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "game/Scripts/Game/Common/BattlePool.h"

namespace zg {

void BattlePoolDespawn::OnEnable() {
    _time = Time::time() + ShowTime;
}

void BattlePoolDespawn::FixedUpdate() {
    if (_time < Time::time()) BattlePool::Despawn(&gameObject());
}

} // namespace zg
