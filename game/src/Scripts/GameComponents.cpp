/*
 * Tells the component registry the game's component types, each under a string name with the
 * fields and methods that are open to it. RegisterAllComponents is the entry point and fills the
 * one shared registry, engine components first and then the game's. The specialisations at the top
 * supply names for two enums and for the members of a plain struct. A class member that isn't
 * listed here is not known to the registry by name.
 */
#include "game/Scripts/GameComponents.h"

#include "game/Ads/Ad.h"
#include "game/Ads/PrivacyPolicy.h"
#include "game/Ads/RewardedVideoUI.h"
#include "game/Analytics/UMeng.h"
#include "game/Effects/BrightnessSaturationAndContrast.h"
#include "game/Effects/MusicLoop.h"
#include "game/Effects/PostEffectBase.h"
#include "game/Effects/sound.h"
#include "game/Effects/soundResources.h"
#include "game/Scripts/Common/ExistTime.h"
#include "game/Scripts/Common/Language.h"
#include "game/Scripts/Common/PointerDownTime.h"
#include "game/Scripts/Game/Battle/BulletAI.h"
#include "game/Scripts/Game/Battle/BulletData.h"
#include "game/Scripts/Game/Battle/FireFx.h"
#include "game/Scripts/Game/Battle/HpBarUI.h"
#include "game/Scripts/Game/Battle/SoldierData.h"
#include "game/Scripts/Game/Battle/ZombieData.h"
#include "game/Scripts/Game/Common/BattlePool.h"
#include "game/Scripts/Game/Common/BattlePoolDespawn.h"
#include "game/Scripts/Game/Common/GameCamera.h"
#include "game/Scripts/Game/Guard/GuardPrefabList.h"
#include "game/Scripts/Game/Guard/GuardSoliderAI.h"
#include "game/Scripts/Game/Guard/GuardZombieAI.h"
#include "game/Scripts/Game/Guard/GuardZombieCreate.h"
#include "game/Scripts/Game/Guard/GuardZombieInit.h"
#include "game/Scripts/Game/UI/AdsUI.h"
#include "game/Scripts/Game/UI/CoinFlyUI.h"
#include "game/Scripts/Game/UI/DragHintUI.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/Game/UI/GameoverUI.h"
#include "game/Scripts/Game/UI/KillCoinsUI.h"
#include "game/Scripts/Game/UI/ProgressBarUI.h"
#include "game/Scripts/Game/UI/ResultStarsUI.h"
#include "game/Scripts/Game/UI/SetupUI.h"
#include "game/Scripts/Game/UI/SoldiersUI.h"
#include "game/Scripts/Game/UI/SquadCounterUI.h"
#include "game/Scripts/Game/UI/UiPop.h"
#include "game/Scripts/Game/UI/UiTap.h"

#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/Button.h"
#include "engine/Reflect.h"
#include "engine/Text.h"
#include "game/Scripts/Game/Mission/Door.h"
#include "game/Scripts/Game/Mission/MissionPeopleAI.h"
#include "game/Scripts/Game/Mission/MissionPlayerControl.h"
#include "game/Scripts/Game/Mission/MissionPrefabList.h"
#include "game/Scripts/Game/Mission/MissionRoadCreate.h"
#include "game/Scripts/Game/Mission/MissionSoldierAI.h"
#include "game/Scripts/Game/Mission/MissionZombieAI.h"
#include "game/Scripts/Game/Mission/MissionZombieCreate.h"

#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Physics.h"
#include "engine/Reflect.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"

namespace zg {

// Pairs each listed Operator value with its name. An enumerator added to Operator has no name
// until it gets a pair here. C++ requires a specialisation to be declared before the first use
// that would instantiate the general template, so these stay above RegisterGameComponents.
template <> struct EnumNames<Operator> {
    static std::vector<std::pair<std::string, Operator>> Get() {
        return {{"Add", Operator::Add},
                {"Subtract", Operator::Subtract},
                {"Multiply", Operator::Multiply},
                {"Divide", Operator::Divide}};
    }
};

// The same for the states of a mission soldier. Strings and enumerators are separate, so renaming
// an enumerator doesn't change the name it goes by.
template <> struct EnumNames<MissionSoldierState> {
    static std::vector<std::pair<std::string, MissionSoldierState>> Get() {
        return {{"Create", MissionSoldierState::Create},
                {"Normal", MissionSoldierState::Normal},
                {"DefendMove", MissionSoldierState::DefendMove},
                {"Defend", MissionSoldierState::Defend}};
    }
};

// Road is not a component and has no Add below; it is described by its members alone.
template <> struct StructFields<Road> {
    static const std::vector<FieldInfo>& Get() {
        // Built on the first call and kept for the rest of the program, so the returned reference
        // stays valid.
        static const std::vector<FieldInfo> f = {StructField("People", &Road::People),
                                                 StructField("Obstacle", &Road::Obstacle)};
        return f;
    }
};

// Each Add starts a chain that describes one type. The compiler checks the member pointers but not
// the strings beside them, so a misspelt string builds without complaint. Names are given flat:
// the PoolMember nested in BattlePool goes by its short name.
void RegisterGameComponents(ComponentRegistry& registry) {
    ComponentRegistry& r = registry;
    r.Add<PostEffectBase>("PostEffectBase");
    // The enabled switch comes from EnabledField(), while the other fields are given as plain
    // member pointers.
    r.Add<BrightnessSaturationAndContrast>("BrightnessSaturationAndContrast")
        .Field("enabled", BrightnessSaturationAndContrast::EnabledField())
        .Field("briSatConShader", &BrightnessSaturationAndContrast::briSatConShader)
        .Field("useBrightness", &BrightnessSaturationAndContrast::useBrightness)
        .Field("brightness", &BrightnessSaturationAndContrast::brightness)
        .Field("useSaturation", &BrightnessSaturationAndContrast::useSaturation)
        .Field("saturation", &BrightnessSaturationAndContrast::saturation)
        .Field("useContrast", &BrightnessSaturationAndContrast::useContrast)
        .Field("contrast", &BrightnessSaturationAndContrast::contrast);
    // The lower-case names repeat the spelling of the classes themselves.
    r.Add<sound>("sound").Field("str", &sound::str).Field("gl", &sound::gl);
    r.Add<soundResources>("soundResources").Field("clip", &soundResources::clip);
    r.Add<MusicLoop>("MusicLoop");

    // The battle: pools, bullets, health bars, camera, and the home scene's guard.
    r.Add<BattlePool::PoolMember>("PoolMember");
    r.Add<BattlePoolDespawn>("BattlePoolDespawn").Field("ShowTime", &BattlePoolDespawn::ShowTime);
    r.Add<ExistTime>("ExistTime").Field("IsDestroy", &ExistTime::IsDestroy).Field("Time", &ExistTime::Time);
    r.Add<BulletData>("BulletData")
        .Field("Index", &BulletData::Index)
        .Field("BulletTime", &BulletData::BulletTime)
        .Field("Speed", &BulletData::Speed)
        .Field("Atk", &BulletData::Atk)
        .Field("Bomb", &BulletData::Bomb);
    r.Add<BulletAI>("BulletAI");
    // This name is the component's. The two prefab lists below each have a field called FireFx as
    // well, which is a separate entry.
    r.Add<FireFx>("FireFx").Field("ShowTime", &FireFx::ShowTime).Field("Target", &FireFx::Target);
    r.Add<HpBarUI>("HpBarUI");
    r.Add<GameCamera>("GameCamera").Field("Target", &GameCamera::Target);
    r.Add<SoldierData>("SoldierData")
        .Field("Index", &SoldierData::Index)
        .Field("LeftFirePoint", &SoldierData::LeftFirePoint)
        .Field("RightFirePoint", &SoldierData::RightFirePoint)
        .Field("FireTime", &SoldierData::FireTime)
        .Field("Bullet", &SoldierData::Bullet);
    // MissionSoldierAI names this type as its base further down and doesn't list these two fields
    // again.
    r.Add<GuardSoliderAI>("GuardSoliderAI")
        .Field("ShootTarget", &GuardSoliderAI::ShootTarget)
        .Field("Animator", &GuardSoliderAI::Animator);
    // Speed also appears in BulletData, GuardZombieAI and MissionPlayerControl. Each entry points
    // at its own class's member, so one can change without the others.
    r.Add<ZombieData>("ZombieData").Field("Speed", &ZombieData::Speed);
    // MissionZombieAI builds on this entry through Inherit, so a change to these fields concerns
    // the zombies of both the home scene and the missions.
    r.Add<GuardZombieAI>("GuardZombieAI")
        .Field("Speed", &GuardZombieAI::Speed)
        .Field("Hp", &GuardZombieAI::Hp)
        .Field("Coin", &GuardZombieAI::Coin)
        .Field("Target", &GuardZombieAI::Target);
    r.Add<GuardPrefabList>("GuardPrefabList")
        .Field("Zombies", &GuardPrefabList::Zombies)
        .Field("FireFx", &GuardPrefabList::FireFx)
        .Field("ZombieDeadFx", &GuardPrefabList::ZombieDeadFx);
    r.Add<GuardZombieCreate>("GuardZombieCreate").Field("CreateTime", &GuardZombieCreate::CreateTime);
    r.Add<GuardZombieInit>("GuardZombieInit").Field("ZombieParent", &GuardZombieInit::ZombieParent);

    // The screens: HUD, settings, hold button, translated texts, privacy notice.
    r.Add<GameUI>("GameUI")
        .Field("Tip", &GameUI::Tip)
        .Field("EndState", &GameUI::EndState)
        .Method("Play", &GameUI::Play);
    // Registered by name alone, with none of its members open to the registry.
    r.Add<SetupUI>("SetupUI");
    r.Add<ProgressBarUI>("ProgressBarUI");
    // Height is added to the squad's y position before it is projected to the screen. A PopSeconds
    // of 0 gives no pop, and a DeltaSeconds of 0 hides the change text in the same frame that sets
    // it.
    r.Add<SquadCounterUI>("SquadCounterUI")
        .Field("Height", &SquadCounterUI::Height)
        .Field("PopSeconds", &SquadCounterUI::PopSeconds)
        .Field("DeltaSeconds", &SquadCounterUI::DeltaSeconds);
    // Target and FlySeconds exist in KillCoinsUI too, but the two coin effects are tuned apart
    // from each other.
    r.Add<CoinFlyUI>("CoinFlyUI")
        .Field("Target", &CoinFlyUI::Target)
        .Field("HoldSeconds", &CoinFlyUI::HoldSeconds)
        .Field("StaggerSeconds", &CoinFlyUI::StaggerSeconds)
        .Field("FlySeconds", &CoinFlyUI::FlySeconds);
    r.Add<DragHintUI>("DragHintUI").Field("Sweep", &DragHintUI::Sweep).Field("Cycle", &DragHintUI::Cycle);
    r.Add<ResultStarsUI>("ResultStarsUI").Field("StepSeconds", &ResultStarsUI::StepSeconds);
    // Callback is left out, since it is a function set from code, as SoldiersUI::Start does after
    // adding the component.
    r.Add<UiTap>("UiTap");
    r.Add<KillCoinsUI>("KillCoinsUI")
        .Field("Target", &KillCoinsUI::Target)
        .Field("FlySeconds", &KillCoinsUI::FlySeconds);
    // Seconds is the length of the whole swell and Grow its height: with a Grow of 0.2 the scale
    // peaks at 1.2 halfway through. Play ignores new calls for the first half of Seconds, so a
    // longer pop also answers less often.
    r.Add<UiPop>("UiPop").Field("Seconds", &UiPop::Seconds).Field("Grow", &UiPop::Grow);
    r.Add<GameoverUI>("GameoverUI")
        .Field("Reward", &GameoverUI::Reward)
        .Field("Restart", &GameoverUI::Restart)
        .Field("Main", &GameoverUI::Main)
        .Field("Coin", &GameoverUI::Coin);
    // CallbackTime is the one field here that carries a flag, which lets it hold NaN. SoldiersUI
    // adds this component from code and sets only its callback, so the roster rows run with the
    // class's own default times.
    r.Add<PointerDownTime>("PointerDownTime")
        .Field("DelayTime", &PointerDownTime::DelayTime)
        .Field("CallbackTime", &PointerDownTime::CallbackTime, FieldFlags::AllowNaN);
    // ChangeLanguage is entered as a method, like GameUI's Play and Door's IsTrigger, so the
    // registry knows it as something to call and not as a value.
    r.Add<Language>("Language")
        .Field("AllMatch", &Language::AllMatch)
        .Method("ChangeLanguage", &Language::ChangeLanguage);
    r.Add<PrivacyPolicy>("PrivacyPolicy")
        .Field("Title", &PrivacyPolicy::Title)
        .Field("Content", &PrivacyPolicy::Content)
        .Field("PrivacyText", &PrivacyPolicy::PrivacyText)
        .Field("ButtonText", &PrivacyPolicy::ButtonText)
        .Field("Agree", &PrivacyPolicy::Agree);
    // The level run: road, squad, gates, horde and road targets.
    r.Add<MissionPrefabList>("MissionPrefabList")
        .Field("Roads", &MissionPrefabList::Roads)
        .Field("EndRoad", &MissionPrefabList::EndRoad)
        .Field("Soldiers", &MissionPrefabList::Soldiers)
        .Field("FireFx", &MissionPrefabList::FireFx)
        .Field("ObstacleBoomFx", &MissionPrefabList::ObstacleBoomFx)
        .Field("SoldierDeadFx", &MissionPrefabList::SoldierDeadFx)
        .Field("Zombies", &MissionPrefabList::Zombies)
        .Field("ZombieDeadFx", &MissionPrefabList::ZombieDeadFx);
    r.Add<MissionRoadCreate>("MissionRoadCreate")
        .Field("Level", &MissionRoadCreate::Level)
        .Field("RoadCount", &MissionRoadCreate::RoadCount);
    r.Add<MissionPlayerControl>("MissionPlayerControl")
        .Field("GameStart", &MissionPlayerControl::GameStart)
        .Field("Init", &MissionPlayerControl::Init)
        .Field("Fire", &MissionPlayerControl::Fire)
        .Field("Speed", &MissionPlayerControl::Speed)
        .Field("InitPos", &MissionPlayerControl::InitPos);
    // Inherit names the base, whose own entry comes earlier, so only the added fields follow.
    // DoorTime is a static: one value for all mission soldiers. SoldiersUI::MaxCount is entered
    // the same way, but as it is a reference, the address taken there is that of maxCount in the
    // current RunState.
    r.Add<MissionSoldierAI>("MissionSoldierAI")
        .Inherit<GuardSoliderAI>()
        .Field("State", &MissionSoldierAI::State)
        .Field("Target", &MissionSoldierAI::Target)
        .Field("Target2", &MissionSoldierAI::Target2)
        .StaticField("DoorTime", &MissionSoldierAI::DoorTime);
    // IsTrigger is a method in spite of the flag-like name, unlike isMove and isRight, which are
    // fields.
    r.Add<Door>("Door")
        .Field("isMove", &Door::isMove)
        .Field("opt", &Door::opt)
        .Field("varyCount", &Door::varyCount)
        .Field("doorMat", &Door::doorMat)
        .Field("curColorMat", &Door::curColorMat)
        .Field("meshRenderer", &Door::meshRenderer)
        .Field("instPos", &Door::instPos)
        .Field("numberSprt", &Door::numberSprt)
        .Field("numList", &Door::numList)
        .Field("optList", &Door::optList)
        .Field("isRight", &Door::isRight)
        .Field("moveTime", &Door::moveTime)
        .Method("IsTrigger", &Door::IsTrigger);
    r.Add<MissionZombieCreate>("MissionZombieCreate")
        .Field("CreateCount", &MissionZombieCreate::CreateCount)
        .Field("CreateTime", &MissionZombieCreate::CreateTime);
    // Adds nothing of its own to the fields of GuardZombieAI.
    r.Add<MissionZombieAI>("MissionZombieAI").Inherit<GuardZombieAI>();
    // Its Hp is a member of its own: unlike the mission zombie, this entry names no base.
    r.Add<MissionPeopleAI>("MissionPeopleAI")
        .Field("Text", &MissionPeopleAI::Text)
        .Field("Hp", &MissionPeopleAI::Hp)
        .Field("Index", &MissionPeopleAI::Index);

    // Adverts and analytics.
    r.Add<Ad>("Ad").Field("PauseCount", &Ad::PauseCount).Field("AdsTime", &Ad::AdsTime);
    // Entered without fields, like MusicLoop and UiTap.
    r.Add<UMeng>("UMeng");
    r.Add<RewardedVideoUI>("RewardedVideoUI")
        .Field("BtnRewardAds", &RewardedVideoUI::BtnRewardAds)
        .Field("ChangeCoinText", &RewardedVideoUI::ChangeCoinText)
        .Field("AddCoin", &RewardedVideoUI::AddCoin);

    // The home scene's shop: the soldier roster and the advert reward panel.
    r.Add<SoldiersUI>("SoldiersUI")
        .Field("Soldiers", &SoldiersUI::Soldiers)
        .Field("HintSeconds", &SoldiersUI::HintSeconds)
        .StaticField("MaxCount", &SoldiersUI::MaxCount);
    // The two countdowns are statics, so they belong to the class and keep their values when an
    // AdsUI object goes away. The rewards and their times are held by each object.
    r.Add<AdsUI>("AdsUI")
        .Field("BtnFlyAd", &AdsUI::BtnFlyAd)
        .Field("Reward0", &AdsUI::Reward0)
        .Field("RewardTime0", &AdsUI::RewardTime0)
        .Field("Reward1", &AdsUI::Reward1)
        .Field("RewardTime1", &AdsUI::RewardTime1)
        .StaticField("Countdown0", &AdsUI::Countdown0)
        .StaticField("Countdown1", &AdsUI::Countdown1);
}

// Both groups go into the same instance, so engine and game components share one set of names.
void RegisterAllComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    RegisterEngineComponents(r);
    RegisterGameComponents(r);
}

} // namespace zg
