/*
 * Tests the caged targets on the road: the hit points they draw, how bullets wear them down, and
 * the soldier that is freed at the last hit. Targets and bullets are placed by hand on a road of
 * empty segments, so no other target gets in the way. A target needs one step after being placed
 * to draw its hit points, so a test that wants its own number sets Hp after that step.
 */
#include "MissionFixture.h"

#include "engine/TextMesh.h"
#include "game/Scripts/Game/Battle/BulletAI.h"
#include "game/Scripts/Game/Common/TempPools.h"
#include "game/Scripts/Game/Mission/MissionPeopleAI.h"

#include <cmath>
#include <set>

namespace zg::test {
namespace {

class MissionTargetTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        assets.Write("prefabs/Plain.json", R"({"name": "Plain"})");
        scene.registry = R"("Roads": [{"People": ["Plain"], "Obstacle": ["Plain"]}],)";
    }
    MissionPeopleAI* Target(int32_t index, const Vector3& at) {
        GameObject* cage = Instantiate(PrefabNamed("Cage"), at, Math::Identity);
        MissionPeopleAI* target = cage->GetComponent<MissionPeopleAI>();
        target->Index = index;
        return target;
    }
    // Takes the round from the Bullets pool and sends it from one point towards the other. The
    // caller can also use the returned bullet as a mere carrier of damage and pass it to Hit
    // itself.
    BulletAI* Bullet(const Vector3& from, const Vector3& at) {
        GameObject* copy = TempPools::SpawnInGroup(PrefabNamed("Round"), "Bullets", from);
        BulletAI* bullet = copy->GetComponent<BulletAI>();
        bullet->Fire(at);
        return bullet;
    }
    static std::string Label(const MissionPeopleAI& t) { return t.Text->text; }
    // Soldiers made outside the squad.
    std::vector<MissionSoldierAI*> Strays() {
        // A soldier of the squad hangs below the squad node, so a missing parent is what tells a
        // freed one apart.
        std::vector<MissionSoldierAI*> out;
        for (const std::unique_ptr<GameObject>& o : engine->activeScene().objects())
            if (MissionSoldierAI* s = o->GetComponent<MissionSoldierAI>(); s && !o->transform().parent())
                out.push_back(s);
        return out;
    }
    MissionScene scene;
};

// high is the rounded bound taken from the road, while lo and hi are the smallest and largest hit
// points that may be drawn; hi can lie above high.
struct HpCase {
    int32_t level, roadCount, index;
    float high;
    int lo, hi;
};

TEST_F(MissionTargetTest, HitPointsAreDrawnBetweenTheLevelAndWhatIsLeftOfTheRoadRoundedHalfToEven) {
    // high is (11 + level) / (roadCount - index), rounded; the other bound is level + 1, and the
    // draw runs between the two whichever is larger. Level 10, road 5, index 1 gives 21 / 4 =
    // 5.25, so 5, and a range of 5 to 11. At index 3 it is 21 / 2 = 10.5, which goes to the even
    // 10.
    const HpCase cases[] = {
        {1, 5, 1, 3, 2, 3},     {1, 5, 3, 6, 2, 6},
        {1, 5, 5, 2, 2, 2}, // the end segment divides by the whole road
        {1, 5, 0, 2, 2, 2},     {10, 5, 1, 5, 5, 11},
        {10, 5, 3, 10, 10, 11}, {1, 30, 1, 0, 0, 2}, // 12 / 29 rounds to 0, below the lower bound
        {1, 10, 4, 2, 2, 2},                         // 12 / 6 = 2
        {3, 4, 0, 4, 4, 4},                          // 14 / 4 = 3.5 goes to the even 4
        {3, 0, 0, 14, 4, 14},                        // a road without ordinary segments counts as one
    };
    for (const HpCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.level << " road " << c.roadCount << " index " << c.index);
        EXPECT_EQ(MissionPeopleAI::HighHp(c.level, c.roadCount, c.index), c.high);
        PlayerPrefs::SetInt("Level", c.level);
        scene.roadCount = c.roadCount;
        Begin(scene);
        std::vector<MissionPeopleAI*> targets;
        // Many targets are needed because the draw is random: with 200 of them both ends of each
        // range are practically certain to come up.
        for (int i = 0; i < 200; ++i)
            targets.push_back(Target(c.index, Vector3(0, 0, 10)));
        backend->Step();
        std::set<int> seen;
        for (MissionPeopleAI* t : targets) {
            EXPECT_EQ(t->Hp, std::round(t->Hp));
            EXPECT_EQ(Label(*t), std::to_string(static_cast<int>(t->Hp)));
            seen.insert(static_cast<int>(t->Hp));
        }
        EXPECT_EQ(*seen.begin(), c.lo);
        EXPECT_EQ(*seen.rbegin(), c.hi);
        // Every value is demanded only of ranges of up to three; for wider ones the two ends
        // checked above are enough.
        if (c.hi - c.lo <= 2) {
            EXPECT_EQ(seen.size(), static_cast<size_t>(c.hi - c.lo + 1)) << "every value comes up";
        }
    }
}

TEST_F(MissionTargetTest, BulletsCountDownTheLabelAndTheLastOneFreesASoldierThatHeadsForTheSquad) {
    Begin(scene);
    MissionPeopleAI* target = Target(1, Vector3(2, 0, 10));
    backend->Step();
    // Each hit takes 1.05: 3 falls to 1.95, then 0.9, then -0.15, shown as 2, 1 and 0. The label
    // must not show a negative number, and the target must hold until the third hit.
    target->Hp = 3.f;
    BulletAI* bullet = Bullet(Vector3(0, 1, 0), Vector3(0, 1, 1));
    target->Hit(*bullet); // 1.05 a bullet at upgrade level 1
    EXPECT_EQ(Label(*target), "2");
    target->Hit(*bullet);
    EXPECT_EQ(Label(*target), "1");
    EXPECT_TRUE(Strays().empty());
    target->Hit(*bullet);
    EXPECT_TRUE(target->gameObject().IsDestroying());
    EXPECT_EQ(Label(*target), "0");
    std::vector<MissionSoldierAI*> freed = Strays();
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_EQ(freed[0]->State, MissionSoldierState::Create);
    EXPECT_EQ(freed[0]->Target.Get(), Squad().GetChild(0));
    EXPECT_EQ(freed[0]->transform().position(), Vector3(2, 0, 10));
    ASSERT_EQ(Spawns("Burst").size(), 1u);
    EXPECT_EQ(Spawns("Burst")[0].object->transform().position(), Vector3(2, 0, 10));
    EXPECT_EQ(Spawns("Burst")[0].object->transform().parent(), TempPools::GetPool("ObstacleBoomFx"));
    EXPECT_EQ(Squad().childCount(), 1) << "the freed soldier is not in the squad";
}

TEST_F(MissionTargetTest, TwoBulletsArrivingInOneStepFreeOneSoldier) {
    Begin(scene);
    MissionPeopleAI* target = Target(1, Vector3(0, 0, 3));
    const Ref<MissionPeopleAI> targetGoes = target;
    backend->Step();
    // One bullet is enough to finish the target, so the second one meets a target already used up
    // and must not free another soldier.
    target->Hp = 1.f;
    Bullet(Vector3(-0.05f, 1, 1), Vector3(-0.05f, 1, 3));
    Bullet(Vector3(0.05f, 1, 1), Vector3(0.05f, 1, 3));
    // Both bullets start 2 units before the target at the same height and distance, just 0.1
    // apart, so they arrive together.
    RunUntil(Time::timeAsDouble() + 0.5);
    EXPECT_FALSE(targetGoes);
    EXPECT_EQ(Strays().size(), 1u);
    EXPECT_EQ(Spawns("bullet").size(), 2u);
}

TEST_F(MissionTargetTest,
       AFreedSoldierWalksToTheSquadInTheEndFightAndStandsThereOrWhereItIsWhenItsSoldierDies) {
    Begin(scene);
    backend->Step(3);
    Transform* first = Squad().GetChild(0);
    MissionSoldierAI* freed = Control().CreateSoldier(0, first);
    freed->transform().SetPosition(first->position() + Vector3(3, 0, 0));
    freed->State = MissionSoldierState::Create;
    freed->Target = first;
    // The end fight's flag, held as squad control holds it after the arrival.
    Control().SetEnabled(false);
    Control().Fire = true;
    // Nine seconds at 0.4 would cover 3.6 units, more than the 3 that separate them, so a soldier
    // that failed to stop would walk past its target.
    RunUntil(Time::timeAsDouble() + 9.0); // 0.4 a second: 2.6 units in 6.5 s
    Vector3 gap = first->position() - freed->transform().position();
    gap.y = 0;
    EXPECT_LE(glm::length(gap), MissionSoldierAI::CreateStopDistance);
    EXPECT_GT(glm::length(gap), MissionSoldierAI::CreateStopDistance - 0.02f)
        << "beside it, not on or past it";
    const Vector3 stood = freed->transform().position();
    RunUntil(Time::timeAsDouble() + 2.0);
    EXPECT_EQ(freed->transform().position(), stood);

    Destroy(&first->gameObject());
    backend->Step();
    // Moved away from where it stopped, so that it would have a reason to walk if it still
    // followed something.
    freed->transform().SetPosition(stood + Vector3(0, 0, 2));
    RunUntil(Time::timeAsDouble() + 2.0);
    EXPECT_EQ(freed->transform().position(), stood + Vector3(0, 0, 2)) << "nobody to walk to";
}

} // namespace
} // namespace zg::test
