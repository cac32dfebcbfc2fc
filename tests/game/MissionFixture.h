#pragma once
// A small level scene for the mission's tests, built headless from templates
// of the test's own: six soldier types, one zombie kind, a gate with the real
// digit and sign sprites, a road target, pooled effects that note their spawns,
// and an end segment whose end marker lies far ahead (z = 40 on a road of no
// segments), so that nothing ends the run unless a test asks. The scene holds
// the carrier with its "Soldiers" node (scale 4), a camera looking down the
// road, "Raycast" ground 8 wide, the road builder, the registry, the horde
// spawner and a HUD; a test may add objects and road designs.

#include "BattleFixture.h"

#include "engine/PlayerPrefs.h"
#include "game/Scripts/Game/Mission/Door.h"
#include "game/Scripts/Game/Mission/MissionPlayerControl.h"
#include "game/Scripts/Game/Mission/MissionPrefabList.h"
#include "game/Scripts/Game/Mission/MissionSoldierAI.h"
#include "game/Scripts/Game/Mission/MissionZombieCreate.h"
#include "game/Scripts/Game/UI/GameUI.h"
#include "game/Scripts/Game/UI/SoldiersUI.h"

#include <filesystem>
#include <string>

namespace zg::test {

struct MissionScene {
    int32_t roadCount = 0;
    int32_t initPositions = 6;
    float speed = 1.f;
    // Extra fields of the registry, such as "\"Roads\": [...],".
    std::string registry;
    // Extra top-level objects, each followed by a comma.
    std::string objects;
};

class MissionTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        std::vector<std::string> sprites{"OpAdd", "OpSubtract", "OpMultiply", "OpDivide"};
        for (int d = 0; d < 10; ++d)
            sprites.push_back("Digit" + std::to_string(d));
        for (const std::string& sprite : sprites)
            std::filesystem::copy_file(std::filesystem::path(AssetsDir()) / "sprites" / (sprite + ".png"),
                                       std::filesystem::path(assets.Dir()) / "sprites" / (sprite + ".png"));
        assets.Write("materials/Red.json", R"({"color": [1, 0, 0, 0.5]})");
        assets.Write("materials/Blue.json", R"({"color": [0, 0, 1, 0.5]})");
        assets.Write("prefabs/Round.json", R"({"name": "Round", "layer": "Bullet", "components": [
            {"type": "BulletData", "Atk": 1}, {"type": "BulletAI"}, {"type": "ShotLog", "label": "bullet"},
            {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
            {"type": "SphereCollider", "isTrigger": true, "radius": 0.1}]})");
        for (int i = 0; i < 6; ++i)
            assets.Write("prefabs/Trooper" + std::to_string(i) + ".json",
                         R"({"name": "Trooper)" + std::to_string(i) +
                             R"(", "layer": "Soldier", "components": [
                {"type": "SoldierData", "Index": )" +
                             std::to_string(i) +
                             R"(, "LeftFirePoint": "Muzzle", "Bullet": "Round"},
                {"type": "Animator", "parameters": [{"name": "idle", "value": false}]},
                {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8}],
                "children": [{"name": "Muzzle", "position": [0, 1, 0.5]}]})");
        assets.Write("prefabs/walker.json", R"({"name": "zombie_walker", "layer": "Zombie", "components": [
            {"type": "ZombieData", "Speed": 1},
            {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8}],
            "children": [{"name": "HpBar", "position": [0, 2, 0], "components": [{"type": "HpBarUI"}],
              "children": [{"name": "Bar", "components": [{"type": "SpriteRenderer", "sprite": "HpBarFill"}]}]}]})");
        for (const char* fx : {"Flash", "Burst", "Dead", "ZDead"})
            assets.Write(std::string("prefabs/") + fx + ".json", std::string(R"({"name": ")") + fx +
                                                                     R"(", "components": [
                {"type": "BattlePoolDespawn", "ShowTime": 0.5}, {"type": "ShotLog", "label": ")" +
                                                                     fx + R"("}]})");
        assets.Write("prefabs/Cell.json", R"({"name": "Cell", "components": [{"type": "SpriteRenderer"}]})");
        assets.Write("prefabs/Gate.json", R"({"name": "Gate", "tag": "door", "layer": "Road", "components": [
            {"type": "BoxCollider", "center": [0, 1, 0], "size": [3.8, 2, 0.3], "isTrigger": true},
            {"type": "Door", "doorMat": ["Red", "Blue"], "meshRenderer": "Panel", "instPos": "Anchor",
             "numberSprt": "Cell",
             "numList": ["Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8",
                         "Digit9"],
             "optList": ["OpAdd", "OpSubtract", "OpMultiply", "OpDivide"]}],
            "children": [{"name": "Panel", "components": [{"type": "MeshRenderer", "material": "Blue"}]},
                         {"name": "Anchor", "position": [0, 1.4, -0.06]}]})");
        assets.Write("prefabs/Cage.json", R"({"name": "people_cage", "layer": "Road", "components": [
            {"type": "BoxCollider", "center": [0, 1, 0], "size": [1.2, 2, 1.2]},
            {"type": "MissionPeopleAI", "Text": "Label"}],
            "children": [{"name": "Label", "position": [0, 2.5, 0], "components": [{"type": "TextMesh"}]}]})");
        assets.Write("prefabs/Finish.json", R"({"name": "Finish", "children": [
            {"name": "Line", "tag": "end", "layer": "Road", "position": [0, 0, 40],
             "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [8, 2, 0.4], "isTrigger": true}]},
            {"name": "HordeLine", "tag": "endBorn", "position": [1, 0, 50], "scale": [2, 1, 1]}]})");
    }

    void WriteScene(const MissionScene& s) {
        std::string initPos, initPosList;
        for (int i = 0; i < s.initPositions; ++i) {
            initPos += R"(, {"name": "InitPos)" + std::to_string(i) + R"(", "position": [)" +
                       std::to_string(0.5 * i) + R"(, 0, -1]})";
            initPosList += std::string(i ? ", " : "") + "\"Player/InitPos" + std::to_string(i) + "\"";
        }
        assets.Write("scenes/Mission.json", R"({"objects": [)" + s.objects + R"(
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0],
             "components": [{"type": "Camera"}, {"type": "GameCamera", "Target": "Player"}]},
            {"name": "Ground", "layer": "Raycast",
             "components": [{"type": "BoxCollider", "center": [0, -0.05, 90], "size": [8, 0.1, 200]}]},
            {"name": "Player", "components": [{"type": "MissionPlayerControl", "Speed": )" +
                                                std::to_string(s.speed) + R"(, "InitPos": [)" + initPosList +
                                                R"(]}],
             "children": [{"name": "Soldiers", "scale": [4, 4, 4]})" +
                                                initPos + R"(]},
            {"name": "RoadCreate", "components": [{"type": "MissionRoadCreate", "RoadCount": )" +
                                                std::to_string(s.roadCount) + R"(}]},
            {"name": "PrefabList", "components": [{"type": "MissionPrefabList", )" +
                                                s.registry +
                                                R"( "EndRoad": "Finish",
                "Soldiers": ["Trooper0", "Trooper1", "Trooper2", "Trooper3", "Trooper4", "Trooper5"],
                "FireFx": "Flash", "ObstacleBoomFx": "Burst", "SoldierDeadFx": "Dead", "Zombies": ["walker"],
                "ZombieDeadFx": "ZDead"}]},
            {"name": "ZombieCreate", "components": [{"type": "MissionZombieCreate"}],
             "children": [{"name": "Born", "position": [0, 0, 30], "scale": [2, 1, 1]}, {"name": "Zombies"}]},
            {"name": "HUD", "components": [{"type": "GameUI"}]},
            {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]})");
    }
    // The scene started: every Start has run.
    void Begin(const MissionScene& s = {}) {
        backend.reset();
        engine.reset();
        ComponentRegistry::Instance().Add<GameUI>("GameUI");
        WriteScene(s);
        StartEngine("Mission");
        backend->Step();
    }

    MissionPlayerControl& Control() { return *MissionPlayerControl::Inst; }
    Transform& Squad() { return *Control().GetSoldierParent(); }
    MissionSoldierAI* SoldierAt(int i) {
        return Squad().GetChild(i)->gameObject().GetComponent<MissionSoldierAI>();
    }
    // n more squad members of type 0 on the squad node, as a gate adds them.
    void AddToSquad(int n) {
        for (int i = 0; i < n; ++i) {
            MissionSoldierAI* s = Control().CreateSoldier(0, nullptr);
            ASSERT_NE(s, nullptr);
            s->State = MissionSoldierState::Normal;
        }
    }
    // The run live (past its one second) and, unless asked otherwise, started by a press.
    void GoLive(bool press = true) {
        RunUntil(Time::timeAsDouble() + 1.05);
        ASSERT_TRUE(Control().GameStart);
        if (!press) return;
        ASSERT_TRUE(PressUntilStarted(Vector2(270, 300)));
        backend->PointerUp();
        backend->Step();
    }
    // Holds the pointer at pixel until a fixed step has seen it start the run (a
    // frame is shorter than a step); false if that does not happen in 10 frames.
    bool PressUntilStarted(Vector2 pixel) {
        backend->PointerDown(pixel);
        for (int i = 0; i < 10 && !Control().Init; ++i)
            backend->Step();
        return Control().Init;
    }
    GameObject* NewGate(Operator opt, int32_t number, const Vector3& at, Transform* row = nullptr) {
        GameObject* gate = Instantiate(PrefabNamed("Gate"), row);
        gate->transform().SetPosition(at);
        Door* door = gate->GetComponent<Door>();
        door->opt = opt;
        door->varyCount = number;
        return gate;
    }
};

} // namespace zg::test
