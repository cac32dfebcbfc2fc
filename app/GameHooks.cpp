/*
 * Bridges the app to the game's own scripts with static calls that reach into its singletons,
 * components and store. PrepareLevelRun has to come after the store is open and before the scene
 * loads, while GrowSquad needs the scene loaded.
 */
#include "GameHooks.h"

#include "game/Scripts/Common/Language.h"
#include "game/Scripts/Common/StoreKeys.h"
#include "game/Scripts/Game/Mission/MissionPlayerControl.h"
#include "game/Scripts/Game/Mission/MissionSoldierAI.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/GameComponents.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"

namespace zg {

void GameHooks::RegisterComponents() {
    RegisterAllComponents();
}

bool GameHooks::GrowSquad(Engine& engine, int32_t soldiers, std::string& error) {
    // A frame of no time runs the scene's Starts, which make the starting squad.
    engine.Tick(0.f);
    // Links of this chain may be missing outside a level run, so each is tested before the next is
    // followed.
    MissionPlayerControl* control = MissionPlayerControl::Inst.Get();
    Transform* first = control ? control->GetSoldier() : nullptr;
    MissionSoldierAI* soldier = first ? first->gameObject().GetComponent<MissionSoldierAI>() : nullptr;
    if (!soldier) {
        error = "--squad needs a level run with a squad (--scene GameMission)";
        return false;
    }
    // The children are counted after the tick, so soldiers is a total: asking for 10 with 3
    // already there adds 7.
    soldier->AddSoldiers(soldiers - control->GetSoldierParent()->childCount());
    return true;
}

void GameHooks::PrepareLevelRun(int32_t level) {
    PlayerPrefs::SetInt(StoreKeys::Level, level);
    PlayerPrefs::SetInt(StoreKeys::PrivacyPolicy, 1);
}

int32_t GameHooks::EndState() {
    const GameUI* ui = GameUI::Inst.Get();
    return ui ? ui->EndState : -1;
}

bool GameHooks::Chinese() {
    return Language::IsChinese();
}

int32_t GameHooks::Coins() {
    return GameUI::GetCoin();
}

} // namespace zg
