/*
 * Flies a pooled bullet along its own forward axis until its time runs out or it hits something.
 * Activation starts the lifetime again, Fire turns the bullet towards a point, and FixedUpdate
 * moves it. On contact the other object's name decides whether a zombie or a person takes the hit,
 * after which the bomb effect is shown and the bullet goes back to its pool.
 */
#include "game/Scripts/Game/Battle/BulletAI.h"

#include "game/Effects/soundResources.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "game/Scripts/Game/Battle/BulletData.h"
#include "game/Scripts/Game/Battle/GameValue.h"
#include "game/Scripts/Game/Common/BattlePool.h"
#include "game/Scripts/Game/Common/TempPools.h"
#include "game/Scripts/Game/Guard/GuardZombieAI.h"
#include "game/Scripts/Game/Mission/MissionPeopleAI.h"

#include <string>

namespace zg {

void BulletAI::OnEnable() {
    _data = GetComponent<BulletData>();
    // A bullet without its numbers cannot fly; it parks at its first step.
    if (!_data) Debug::LogError("");
    _time = Time::time() + (_data ? _data->BulletTime : 0.f);
}

void BulletAI::FixedUpdate() {
    if (!_data || _time < Time::time()) {
        BattlePool::Despawn(&gameObject());
        return;
    }
    transform().Translate(Vector3(0, 0, _data->Speed * Time::deltaTime()));
}

void BulletAI::OnTriggerEnter(Collider& other) {
    const std::string& name = other.gameObject().name;
    if (name.find("zombie") != std::string::npos) {
        GuardZombieAI* zombie = other.GetComponent<GuardZombieAI>();
        if (!zombie) return;
        zombie->Hit(*this);
    } else if (name.find("people") != std::string::npos) {
        MissionPeopleAI* target = other.GetComponent<MissionPeopleAI>();
        if (!target) return;
        target->Hit(*this);
    } else if (name.find("obstacle") == std::string::npos) {
        // An obstacle stops the bullet without a Hit call from here; anything with none of the
        // three names is flown through.
        return;
    }
    ShowBomb();
    BattlePool::Despawn(&gameObject());
}

void BulletAI::Fire(const Vector3& shootPos) {
    transform().LookAt(shootPos);
}

// Each level of the soldier adds 0.05 to the bullet's own attack: Atk 1 at level 4 gives 1.2.
float BulletAI::GetAtk() const {
    if (!_data) return 0.f;
    return static_cast<float>(_data->Atk) + GameValue::GetSoldierAtk(_data->Index);
}

void BulletAI::Dispose() {
    BattlePool::Despawn(&gameObject());
}

void BulletAI::ShowBomb() {
    soundResources::Cue("hit", 0.6f);
    TempPools::SpawnInGroup(_data ? _data->Bomb : nullptr, "Bombs", transform().position());
}

} // namespace zg
