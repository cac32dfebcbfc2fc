/*
 * Checks how a road is laid out from a list of designs. The fixture writes tiny prefabs whose
 * names reveal design and kind, puts them into the scene's registry, and Build then asks
 * MissionPrefabList for a road and reads back what stands under the new parent. The registry is
 * read when the mission begins, so a test that changes it must do so before Begin.
 */
#include "MissionFixture.h"

#include "game/Scripts/Game/Mission/MissionPeopleAI.h"

namespace zg::test {
namespace {

// Five designs; each variant is named after its design and kind ("O3", "P2")
// and carries one road target.
class MissionRoadTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        std::string roads = "\"Roads\": [";
        for (int d = 0; d < 5; ++d) {
            for (const char* kind : {"O", "P"}) {
                // The letter gives the kind and the digit the design, so a segment's name alone
                // shows which entry of the registry was chosen.
                const std::string name = kind + std::to_string(d);
                assets.Write("prefabs/" + name + ".json", R"({"name": ")" + name + R"(", "children": [
                    {"prefab": "Cage", "position": [1, 0, 7]}]})");
            }
            roads += std::string(d ? ", " : "") + R"({"People": ["P)" + std::to_string(d) +
                     R"("], "Obstacle": ["O)" + std::to_string(d) + R"("]})";
        }
        scene.registry = roads + "],";
    }
    // The segments under a fresh parent, in order: name without "(Clone)", z, the target's Index.
    struct Laid {
        std::string name;
        float z;
        int32_t index;
    };
    std::vector<Laid> Build(int32_t level, int32_t count) {
        // A new parent for each call keeps the segments of one case out of the list of the next.
        Transform* parent = &GameObject::Create("Road")->transform();
        MissionPrefabList::Inst->GetRoads(parent, level, count);
        std::vector<Laid> laid;
        for (Transform* segment : parent->children()) {
            std::string name = segment->gameObject().name;
            name = name.substr(0, name.find('('));
            MissionPeopleAI* target = segment->gameObject().GetComponentInChildren<MissionPeopleAI>();
            // A segment without a target, such as the finish, is recorded as -1, which cannot be
            // mistaken for a real place.
            laid.push_back({name, segment->position().z, target ? target->Index : -1});
        }
        return laid;
    }
    MissionScene scene;
};

struct RoadCase {
    int32_t level;
    int32_t count;
    std::vector<std::string> names;
    const char* log;
};

TEST_F(MissionRoadTest, SegmentsRotateThroughTheDesignsFourteenUnitsApartAndTheirTargetsKnowTheirPlace) {
    Begin(scene);
    // Place k shows (level + k) % count in the log and uses that number modulo the number of
    // designs; even places take an Obstacle and odd ones a People variant. For level 1 and count
    // 7, place 5 logs 6 and takes design 6 % 5 = 1, giving P1, while place 6 logs 7 % 7 = 0 and
    // gives O0.
    const RoadCase cases[] = {
        {1, 5, {"O1", "P2", "O3", "P4", "O0", "Finish"}, "CreateRoads -1-2-3-4-0"},
        {6, 5, {"O1", "P2", "O3", "P4", "O0", "Finish"}, "CreateRoads -1-2-3-4-0"},
        {3, 4, {"O3", "P0", "O1", "P2", "Finish"}, "CreateRoads -3-0-1-2"},
        // More segments than designs: the designs repeat.
        {1, 7, {"O1", "P2", "O3", "P4", "O0", "P1", "O0", "Finish"}, "CreateRoads -1-2-3-4-5-6-0"},
        {4, 0, {"Finish"}, "CreateRoads "},
    };
    for (const RoadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " count " << c.count);
        LogCapture log;
        std::vector<Laid> laid = Build(c.level, c.count);
        EXPECT_TRUE(log.Contains(LogLevel::Info, c.log));
        ASSERT_EQ(laid.size(), c.names.size());
        for (size_t k = 0; k < laid.size(); ++k) {
            EXPECT_EQ(laid[k].name, c.names[k]) << "segment " << k;
            EXPECT_FLOAT_EQ(laid[k].z, 14.f * static_cast<float>(k));
            if (laid[k].name != "Finish") {
                EXPECT_EQ(laid[k].index, static_cast<int32_t>(k));
            }
        }
    }
}

TEST_F(MissionRoadTest, AnEmptyVariantListLeavesItsPlaceEmptyAndTheEndWhereItBelongs) {
    // Replaces the five designs with one, so each place falls on design 0 and place 1, the odd
    // one, finds no People variant.
    scene.registry = R"("Roads": [{"People": [], "Obstacle": ["O0"]}],)";
    Begin(scene);
    LogCapture log;
    std::vector<Laid> laid = Build(0, 3);
    EXPECT_EQ(log.Count(LogLevel::Error, "CreateRoads: design 0 has no People variant"), 1);
    ASSERT_EQ(laid.size(), 3u);
    EXPECT_EQ(laid[0].name, "O0");
    EXPECT_EQ(laid[1].name, "O0");
    // Place 2 keeps its own distance, 2 x 14 = 28, though it is only the second child: the gap is
    // not closed up.
    EXPECT_FLOAT_EQ(laid[1].z, 28.f);
    EXPECT_EQ(laid[2].name, "Finish");
    EXPECT_FLOAT_EQ(laid[2].z, 42.f) << "the end stays at 14 x count";
}

} // namespace
} // namespace zg::test
