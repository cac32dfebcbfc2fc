#include "game/Scripts/Game/Guard/GuardZombieAI.h"

#include "game/Effects/soundResources.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "game/Scripts/Game/Battle/BulletAI.h"
#include "game/Scripts/Game/Battle/GameValue.h"
#include "game/Scripts/Game/Battle/HpBarUI.h"
#include "game/Scripts/Game/Battle/ZombieData.h"
#include "game/Scripts/Game/Common/BattlePool.h"
#include "game/Scripts/Game/Common/TempPools.h"
#include "game/Scripts/Game/Guard/GuardPrefabList.h"
#include "game/Scripts/Game/UI/AdsUI.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/Game/UI/KillCoinsUI.h"

#include <cstring>

namespace zg {

void GuardZombieAI::Start() {
    Target = Vector3(0, 0, -10);
    transform().LookAt(Target);
    _totalHp = Hp + static_cast<int32_t>(GameValue::GetZombieHp());
    _hp = static_cast<float>(_totalHp);
    Transform* bar = transform().Find("HpBar");
    _hpBar = bar ? bar->gameObject().GetComponent<HpBarUI>() : nullptr;
    if (ZombieData* data = GetComponent<ZombieData>())
        Speed = data->Speed;
    else
        Debug::LogError("");
    if (HpBarUI* hpBar = _hpBar.Get())
        hpBar->LookCamera();
    else
        Debug::LogError("没有hpbar");
}

void GuardZombieAI::Update() {
    // The line is checked every frame: a zombie put back behind it walks again.
    Transform& t = transform();
    const Vector3 at = t.position();
    if (static_cast<double>(at.z) < -0.18) return;
    // Look at the target, then step along the new forward: the world pose is
    // read once, as a hundred zombies do this every frame.
    Quaternion facing = t.rotation();
    if (glm::length(Target - at) >= 1e-6f) {
        const Quaternion turned = Math::LookRotation(Target - at);
        // Walking straight at the target, the facing often comes out the same
        // to the bit: leaving the pose alone then spares the transform and the
        // physics a turn that is none.
        if (std::memcmp(&turned, &facing, sizeof facing) != 0) {
            facing = turned;
            t.SetRotation(facing);
        }
    }
    t.SetPosition(at + facing * Vector3(0, 0, Speed * Time::deltaTime()));
}

void GuardZombieAI::Hit(BulletAI& bullet) {
    HpBarUI* hpBar = _hpBar.Get();
    if (!hpBar) return;
    // Several bullets can touch in the step that kills; the zombie dies and pays once.
    if (_hp <= 0.f) return;
    _hp -= bullet.GetAtk();
    hpBar->SetValue(_hp / static_cast<float>(_totalHp));
    if (_hp > 0.f) return;
    ShowDeadFx();
    Destroy(&gameObject());
    float reward = GameValue::GetZombieCoin(-1) * static_cast<float>(Coin);
    if (AdsUI::Countdown0 > 0) reward *= 2.f;
    GameUI::AddCoin(static_cast<int64_t>(reward));
    if (KillCoinsUI* coins = KillCoinsUI::Inst.Get())
        coins->Launch(transform().position() + Vector3(0, 1.2f, 0));
}

const Prefab* GuardZombieAI::GetZombieDeadFx() {
    GuardPrefabList* list = GuardPrefabList::Inst.Get();
    return list ? list->ZombieDeadFx : nullptr;
}

void GuardZombieAI::ShowDeadFx() {
    soundResources::Cue("zombie_death", 0.8f);
    TempPools::SpawnInGroup(GetZombieDeadFx(), "ZombieDeads", transform().position());
}

} // namespace zg
