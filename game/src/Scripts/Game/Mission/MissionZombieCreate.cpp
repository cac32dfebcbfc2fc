/*
 * Spawns zombies one at a time at random intervals and reports the win. FixedUpdate spends
 * CreateCount through CreateZombie, which puts each new zombie under the "Zombies" child.
 * ArriveEnd refills the count, moves the born point to the end line and sets _isEnd; once the
 * count and the parent are both empty after that, the HUD is told of the win.
 */
#include "game/Scripts/Game/Mission/MissionZombieCreate.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "game/Scripts/Game/Battle/GameValue.h"
#include "game/Scripts/Game/Mission/MissionPrefabList.h"
#include "game/Scripts/Game/Mission/MissionZombieAI.h"
#include "game/Scripts/Game/UI/GameUI.h"

namespace zg {

void MissionZombieCreate::Awake() {
    Inst = this;
}

void MissionZombieCreate::Start() {
    _bornPos = transform().Find("Born");
    _zombiesParent = transform().Find("Zombies");
    if (!_bornPos || !_zombiesParent) Debug::LogError("");
    _time = Time::time();
}

void MissionZombieCreate::FixedUpdate() {
    if (CreateCount > 0) {
        if (_time > Time::time()) return;
        --CreateCount;
        // The wait is between half of CreateTime and all of it: a CreateTime of 2 gives 1 to 2
        // seconds.
        _time = Time::time() + Random::Range(CreateTime * 0.5f, CreateTime);
        CreateZombie();
        Debug::Log("Create Zombies {0}", CreateCount);
        return;
    }
    Transform* zombies = _zombiesParent.Get();
    // This holds again on later steps, but Gameover ignores calls once EndState is set.
    if (_isEnd && zombies && zombies->childCount() == 0)
        if (GameUI* ui = GameUI::Inst.Get()) ui->Gameover(true);
}

void MissionZombieCreate::ArriveEnd() {
    _isEnd = true;
    Debug::Log("ArriveEnd Create Zombies");
    // Replaces whatever count was left instead of adding to it.
    CreateCount = GameValue::GetLevelZombieCount();
    GameObject* line = GameObject::FindWithTag("endBorn");
    Transform* born = _bornPos.Get();
    if (line && born) {
        born->SetPosition(line->transform().position());
        born->SetLocalScale(line->transform().localScale());
    }
}

void MissionZombieCreate::CreateZombie() {
    MissionPrefabList* list = MissionPrefabList::Inst.Get();
    Transform* born = _bornPos.Get();
    Transform* zombies = _zombiesParent.Get();
    if (!list || list->Zombies.empty() || !born || !zombies) {
        Debug::LogError("");
        return;
    }
    const int32_t pick = Random::Range(0, static_cast<int32_t>(list->Zombies.size()));
    GameObject* zombie = Instantiate(list->Zombies[static_cast<size_t>(pick)]);
    if (!zombie) {
        Debug::LogError("");
        return;
    }
    Transform& t = zombie->transform();
    t.SetParent(zombies);
    // The born point's x scale is half the width of the spawn strip: scale 3 at x 1 gives -2 to 4.
    const float s = born->localScale().x;
    const float x = born->position().x + Random::Range(-s, s);
    t.SetPosition(Vector3(x, t.position().y, born->position().z));
    zombie->AddComponent<MissionZombieAI>();
}

} // namespace zg
