/*
 * Describes the game's component types to the engine's registry: each type under a string name,
 * with the fields and methods that can be reached by name. The EnumNames and StructFields
 * specialisations supply the same kind of names for enum values and for the members of a plain
 * struct. RegisterAllComponents is the entry point; it fills the one shared registry with the
 * engine's types and then the game's. The strings are a contract with the scene data, while the
 * member pointers are checked by the compiler.
 */
#include "Scripts/GameComponents.h"

#include "Ads/Ad.h"
#include "Ads/PrivacyPolicy.h"
#include "Analytics/UMeng.h"
#include "Effects/BrightnessSaturationAndContrast.h"
#include "Effects/PostEffectBase.h"
#include "Effects/sound.h"
#include "Effects/soundResources.h"
#include "Scripts/Common/ExistTime.h"
#include "Scripts/Common/Language.h"
#include "Scripts/Common/PointerDownTime.h"
#include "Scripts/Game/Battle/BulletAI.h"
#include "Scripts/Game/Battle/BulletData.h"
#include "Scripts/Game/Battle/FireFx.h"
#include "Scripts/Game/Battle/HpBarUI.h"
#include "Scripts/Game/Battle/SoldierData.h"
#include "Scripts/Game/Battle/ZombieData.h"
#include "Scripts/Game/Common/BattlePool.h"
#include "Scripts/Game/Common/BattlePoolDespawn.h"
#include "Scripts/Game/Common/GameCamera.h"
#include "Scripts/Game/Guard/GuardPrefabList.h"
#include "Scripts/Game/Guard/GuardSoliderAI.h"
#include "Scripts/Game/Guard/GuardZombieAI.h"
#include "Scripts/Game/Guard/GuardZombieCreate.h"
#include "Scripts/Game/Guard/GuardZombieInit.h"
#include "Scripts/Game/UI/GameUI.h"
#include "Scripts/Game/UI/GameoverUI.h"
#include "Scripts/Game/UI/SetupUI.h"

#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/Button.h"
#include "engine/Reflect.h"
#include "engine/Text.h"
#include "Scripts/Game/Mission/Door.h"
#include "Scripts/Game/Mission/MissionPeopleAI.h"
#include "Scripts/Game/Mission/MissionPlayerControl.h"
#include "Scripts/Game/Mission/MissionPrefabList.h"
#include "Scripts/Game/Mission/MissionRoadCreate.h"
#include "Scripts/Game/Mission/MissionSoldierAI.h"
#include "Scripts/Game/Mission/MissionZombieAI.h"
#include "Scripts/Game/Mission/MissionZombieCreate.h"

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

// Maps each name to its enumerator. A new enumerator needs a pair here as well, or it has no name.
// Like the two specialisations below, this must be declared before the first code that would
// instantiate the general template, so it stays above RegisterGameComponents.
template <> struct EnumNames<Operator> {
    static std::vector<std::pair<std::string, Operator>> Get() {
        return {{"Add", Operator::Add},
                {"Subtract", Operator::Subtract},
                {"Multiply", Operator::Multiply},
                {"Divide", Operator::Divide}};
    }
};

// The pairs bind by enumerator, not by position, so reordering the enum does not disturb this
// table. Renaming an enumerator in C++ should leave its string alone, since data written with the
// old name still uses it.
template <> struct EnumNames<MissionSoldierState> {
    static std::vector<std::pair<std::string, MissionSoldierState>> Get() {
        return {{"Create", MissionSoldierState::Create},
                {"Normal", MissionSoldierState::Normal},
                {"DefendMove", MissionSoldierState::DefendMove},
                {"Defend", MissionSoldierState::Defend}};
    }
};

// Road is a plain struct, not a component, so it is not added to the registry. Its members are
// described here for fields that hold a Road.
template <> struct StructFields<Road> {
    static const std::vector<FieldInfo>& Get() {
        // Built on the first call and kept for the life of the program, so the returned reference
        // stays valid and later calls cost nothing.
        static const std::vector<FieldInfo> f = {StructField("People", &Road::People),
                                                 StructField("Obstacle", &Road::Obstacle)};
        return f;
    }
};

// Each Add starts a chain, and the Field and Method calls on it belong to that type. Renaming a
// C++ member breaks the build here, but changing a string still compiles and only stops matching
// the data that uses it. A new member that a scene should set needs its own Field line.
void RegisterGameComponents(ComponentRegistry& registry) {
    ComponentRegistry& r = registry;
    // A type without fields is still added, so that its name can be found.
    r.Add<PostEffectBase>("PostEffectBase");
    r.Add<BrightnessSaturationAndContrast>("BrightnessSaturationAndContrast")
        .Field("briSatConShader", &BrightnessSaturationAndContrast::briSatConShader)
        .Field("useBrightness", &BrightnessSaturationAndContrast::useBrightness)
        .Field("brightness", &BrightnessSaturationAndContrast::brightness)
        .Field("useSaturation", &BrightnessSaturationAndContrast::useSaturation)
        .Field("saturation", &BrightnessSaturationAndContrast::saturation)
        .Field("useContrast", &BrightnessSaturationAndContrast::useContrast)
        .Field("contrast", &BrightnessSaturationAndContrast::contrast);
    // The lower-case names are those of the classes themselves; name and field strings are kept
    // exactly as the scene data spells them.
    r.Add<sound>("sound").Field("str", &sound::str).Field("gl", &sound::gl);
    r.Add<soundResources>("soundResources").Field("clip", &soundResources::clip);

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
    r.Add<FireFx>("FireFx").Field("ShowTime", &FireFx::ShowTime).Field("Target", &FireFx::Target);
    r.Add<HpBarUI>("HpBarUI");
    r.Add<GameCamera>("GameCamera").Field("Target", &GameCamera::Target);
    r.Add<SoldierData>("SoldierData")
        .Field("Index", &SoldierData::Index)
        .Field("LeftFirePoint", &SoldierData::LeftFirePoint)
        .Field("RightFirePoint", &SoldierData::RightFirePoint)
        .Field("FireTime", &SoldierData::FireTime)
        .Field("Bullet", &SoldierData::Bullet);
    // MissionSoldierAI takes these two fields over through Inherit, so a change here reaches the
    // squad's soldiers too.
    r.Add<GuardSoliderAI>("GuardSoliderAI")
        .Field("ShootTarget", &GuardSoliderAI::ShootTarget)
        .Field("Animator", &GuardSoliderAI::Animator);
    r.Add<ZombieData>("ZombieData").Field("Speed", &ZombieData::Speed);
    // MissionZombieAI inherits all four fields and adds none, so this list serves both zombie
    // types.
    r.Add<GuardZombieAI>("GuardZombieAI")
        .Field("Speed", &GuardZombieAI::Speed)
        .Field("Hp", &GuardZombieAI::Hp)
        .Field("Coin", &GuardZombieAI::Coin)
        .Field("Target", &GuardZombieAI::Target);
    // Field names belong to their type: MissionPrefabList also has Zombies, FireFx and
    // ZombieDeadFx, and the two sets are separate. FireFx is a component name as well, which does
    // not clash with the field.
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
    // No fields to set: the panel finds its buttons by child path in Start and keeps its settings
    // in PlayerPrefs.
    r.Add<SetupUI>("SetupUI");
    // Only the four references come from the scene. The press handlers are not registered, because
    // Wire takes them as member pointers in code.
    r.Add<GameoverUI>("GameoverUI")
        .Field("Reward", &GameoverUI::Reward)
        .Field("Restart", &GameoverUI::Restart)
        .Field("Main", &GameoverUI::Main)
        .Field("Coin", &GameoverUI::Coin);
    // SoldiersUI adds this component at run time and sets its Callback in code, so Callback is not
    // listed. CallbackTime alone carries AllowNaN, since NaN is an accepted value for it; dropping
    // the flag would change which values can be loaded.
    r.Add<PointerDownTime>("PointerDownTime")
        .Field("DelayTime", &PointerDownTime::DelayTime)
        .Field("CallbackTime", &PointerDownTime::CallbackTime, FieldFlags::AllowNaN);
    // ChangeLanguage is registered so that it can be called by name. The settings panel does not
    // go this way; it calls StaticChangeLanguage directly.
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
    // Inherit adds the fields of GuardSoliderAI, so ShootTarget and Animator can be set here
    // without being repeated. The base is registered further up; keep it ahead of this line.
    r.Add<MissionSoldierAI>("MissionSoldierAI")
        .Inherit<GuardSoliderAI>()
        .Field("State", &MissionSoldierAI::State)
        .Field("Target", &MissionSoldierAI::Target)
        .Field("Target2", &MissionSoldierAI::Target2)
        .StaticField("DoorTime", &MissionSoldierAI::DoorTime);
    // Besides its fields, Door exposes IsTrigger by name, so renaming that method means keeping
    // the string for data that calls it.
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
    // Nothing but the inherited fields: Speed, Hp, Coin and Target are set under the names given
    // for GuardZombieAI.
    r.Add<MissionZombieAI>("MissionZombieAI").Inherit<GuardZombieAI>();
    // There is no Inherit here, so Hp is this type's own field and a change to the zombies' Hp
    // does not affect it.
    r.Add<MissionPeopleAI>("MissionPeopleAI")
        .Field("Text", &MissionPeopleAI::Text)
        .Field("Hp", &MissionPeopleAI::Hp)
        .Field("Index", &MissionPeopleAI::Index);

    // Adverts and analytics.
    r.Add<Ad>("Ad").Field("PauseCount", &Ad::PauseCount).Field("AdsTime", &Ad::AdsTime);
    r.Add<UMeng>("UMeng");
}

// Both calls fill the same shared instance, engine types first, so those are already known when
// the game's types are added. Run it before anything looks up a component by name, such as loading
// a scene.
void RegisterAllComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    RegisterEngineComponents(r);
    RegisterGameComponents(r);
}

} // namespace zg
