/*
 * Leads the squad through a mission: it creates the starting soldiers, carries them down the road,
 * steers them sideways by touch and turns them to the final fight at the end. Start fills the
 * Soldiers child, a one second delay sets GameStart, and the first press sets Init, which begins
 * the advance. MissionSoldierAI reads Fire to choose between formation and combat, and calls back
 * into ArriveEnd and CreateSoldier.
 */
#include "game/Scripts/Game/Mission/MissionPlayerControl.h"

#include "game/Effects/soundResources.h"

#include "engine/Camera.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Prefab.h"
#include "engine/Project.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "game/Scripts/Game/Common/GameCamera.h"
#include "game/Scripts/Game/Mission/MissionPrefabList.h"
#include "game/Scripts/Game/Mission/MissionSoldierAI.h"
#include "game/Scripts/Game/Mission/MissionZombieCreate.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/Game/UI/SoldiersUI.h"

#include <algorithm>

namespace zg {

void MissionPlayerControl::Awake() {
    Inst = this;
}

void MissionPlayerControl::Start() {
    _soldiers = transform().Find("Soldiers");
    if (!_soldiers) Debug::LogError("MissionPlayerControl: the carrier has no child Soldiers");
    const int32_t n = GetSoldierIndex();
    // Makes one soldier of each type up to the highest unlocked, locked ones in between included:
    // with only 0 and 3 unlocked, four are made.
    for (int32_t index = 0; index <= n; ++index) {
        const size_t slot = static_cast<size_t>(index);
        Transform* at = slot < InitPos.size() ? InitPos[slot].Get() : nullptr;
        // A type the scene has no start point for starts on the squad node; it
        // takes its place in the formation at the first step all the same.
        if (!at) Debug::LogWarning("MissionPlayerControl: no InitPos for soldier type {0}", index);
        MissionSoldierAI* soldier = CreateSoldier(index, at);
        if (!soldier) continue;
        soldier->State = MissionSoldierState::Normal;
        if (Transform* soldiers = _soldiers.Get()) soldier->transform().SetParent(soldiers);
    }
    _move = true;
    _end = false;
    Init = false;
    Restart();
}

void MissionPlayerControl::Restart() {
    // Holds FixedUpdate back for the first second, so neither the defeat check nor input runs
    // until then.
    GameStart = false;
    Invoke(&MissionPlayerControl::GameStartHandler, 1.f);
}

void MissionPlayerControl::GameStartHandler() {
    Debug::Log("GameStart {0}", GameStart);
    GameStart = true;
}

void MissionPlayerControl::FixedUpdate() {
    if (!GameStart) return;
    Transform* soldiers = _soldiers.Get();
    // Tested before _move, so losing the last soldier also ends the game after the squad has
    // arrived. _gameover then makes CreateSoldier refuse any newcomer.
    if (!soldiers || soldiers->childCount() == 0) {
        _gameover = true;
        if (GameUI* ui = GameUI::Inst.Get()) ui->Gameover(false);
        return;
    }
    if (!_move) return;
    // Comes before the input test, so once started the carrier keeps moving with no finger down.
    if (Init) transform().Translate(Vector3(0, 0, Time::deltaTime() * Speed));
    // Cleared on each step of the road. ArriveEnd clears _move as it sets Fire, so this line is no
    // longer reached and Fire stays true.
    Fire = false;
    if (!Input::GetMouseButton(0) && Input::touchCount() < 1) return;
    // A finger on a selected control is working the interface, not the squad.
    if (EventSystem* events = EventSystem::current(); events && events->currentSelectedGameObject()) return;
    if (!Init) {
        Init = true;
        if (GameUI* ui = GameUI::Inst.Get()) ui->Init();
        // Soldiers already in the squad leave their idle pose here; those made later read Init in
        // their own Start.
        for (Transform* child : soldiers->children())
            if (MissionSoldierAI* soldier = child->gameObject().GetComponent<MissionSoldierAI>())
                soldier->Init();
    }
    Camera* camera = Camera::main();
    if (!camera) return;
    RaycastHit hit;
    if (Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), hit, 100.f,
                         LayerMask::GetMask({"Raycast"})))
        SetSoldiersPosition(Vector3(hit.point.x, 0, std::max(hit.point.z, 0.f)));
}

// Only x is used, so touch slides the squad sideways while the carrier alone drives it along z.
// The world x goes in as a local x, and the two agree while the carrier stands unturned and
// unscaled at x 0.
void MissionPlayerControl::SetSoldiersPosition(const Vector3& pos) {
    Transform* soldiers = _soldiers.Get();
    if (!soldiers) return;
    const Vector3 local = soldiers->localPosition();
    soldiers->SetLocalPosition(Vector3(pos.x, local.y, local.z));
}

void MissionPlayerControl::ArriveEnd() {
    // Several soldiers can touch the end marker; only the first call may start the final fight.
    if (_end) return;
    _move = false;
    _end = true;
    Fire = true;
    soundResources::Cue("fight_start");
    // The marker, looked for once: a soldier's arrival changes nothing a search by tag sees.
    const GameObject* end = GameObject::FindWithTag("end");
    if (Transform* soldiers = _soldiers.Get()) _squadAtEnd = soldiers->childCount();
    if (Transform* soldiers = _soldiers.Get())
        for (Transform* child : soldiers->children())
            if (MissionSoldierAI* soldier = child->gameObject().GetComponent<MissionSoldierAI>())
                soldier->ArriveEnd(end);
    if (MissionZombieCreate* horde = MissionZombieCreate::Inst.Get())
        horde->ArriveEnd();
    else
        Debug::LogError("");
    if (GameCamera* camera = GameCamera::Inst.Get(); camera && camera->Target)
        camera->LastTarget = camera->Target->position() + Vector3(0, 0, 0.15f);
}

// Gives null after the game is over or when the type has no prefab, so callers must test the
// result. With pos the soldier only takes that place and stays outside the Soldiers node until the
// caller parents it.
MissionSoldierAI* MissionPlayerControl::CreateSoldier(int32_t index, Transform* pos) {
    if (_gameover) return nullptr;
    MissionPrefabList* list = MissionPrefabList::Inst.Get();
    if (!list || list->Soldiers.empty()) {
        Debug::LogError("");
        return nullptr;
    }
    if (index == -1) {
        const int32_t a = GetSoldierIndex();
        // The upper end is exclusive: with 3 as the highest unlocked type, the pick runs from 0 to
        // 3.
        index = Random::Range(0, a + 1);
        Debug::Log("CreateSoldier  {0}   Range:0-{1}", index, a + 1);
    }
    const Prefab* soldierTemplate = index >= 0 && static_cast<size_t>(index) < list->Soldiers.size()
                                        ? list->Soldiers[static_cast<size_t>(index)]
                                        : nullptr;
    GameObject* soldier = soldierTemplate ? Instantiate(soldierTemplate) : nullptr;
    if (!soldier) {
        Debug::LogError("");
        return nullptr;
    }
    if (pos)
        soldier->transform().SetPosition(pos->position());
    else if (Transform* soldiers = _soldiers.Get())
        soldier->transform().SetParent(soldiers);
    return soldier->AddComponent<MissionSoldierAI>();
}

Transform* MissionPlayerControl::GetSoldier() const {
    Transform* soldiers = _soldiers.Get();
    return soldiers && soldiers->childCount() > 0 ? soldiers->GetChild(0) : nullptr;
}

// Gives the highest unlocked type, not how many are unlocked, and 0 when all are locked, so there
// is always a type to field.
int32_t MissionPlayerControl::GetSoldierIndex() {
    int32_t last = 0;
    for (int32_t i = 0; i < SoldiersUI::MaxCount; ++i)
        if (!SoldiersUI::IsLock(i)) last = i;
    return last;
}

} // namespace zg
