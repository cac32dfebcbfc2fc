/*
 * Follows the squad through a whole run: which soldiers it starts with, when a press starts it,
 * how the pointer steers it, where each soldier stands, and what happens at the end marker and
 * when nobody is left. Simulated pointer events and time steps go in, and the carrier, the squad
 * node and the soldiers are read back. Begin sets up the mission and GoLive or PressUntilStarted
 * takes it into the run, so player settings and the scene must be prepared before Begin.
 */
#include "MissionFixture.h"

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Project.h"
#include "game/Scripts/Game/Battle/SoldierData.h"
#include "game/Scripts/Game/Common/GameCamera.h"

#include <set>

namespace zg::test {
namespace {

class MissionSquadTest : public MissionTest {
protected:
    // The types in child order, which lets the tests check the order of the squad as well as its
    // members.
    std::vector<int32_t> SquadTypes() {
        std::vector<int32_t> types;
        for (Transform* s : Squad().children())
            types.push_back(s->gameObject().GetComponent<SoldierData>()->Index);
        return types;
    }
};

// The disc as the formation lays it out, walked afresh for each size.
std::vector<Vector3> Disc(int32_t n) {
    // The smallest whole radius whose square is at least n: 16 soldiers get 4, while 17 already
    // need 5.
    int32_t r = 0;
    while (r * r < n)
        ++r;
    std::vector<Vector3> points;
    // Rows go from the back, at negative z, to the front, and each row from left to right. This
    // order is what gives a place its number, so swapping the loops would change every expected
    // position.
    for (int32_t i = -r; i <= r; ++i)
        for (int32_t j = -r; j <= r; ++j)
            if (i * i + j * j <= r * r)
                points.emplace_back(0.1f * static_cast<float>(j), 0.f, 0.1f * static_cast<float>(i));
    return points;
}

// The number of types the roster knows, the types unlocked, and the types the squad must start
// with, in order.
struct StartCase {
    int32_t maxCount;
    std::vector<int> unlocked;
    std::vector<int32_t> squad;
};

TEST_F(MissionSquadTest,
       TheSquadStartsWithEveryTypeUpToTheHighestUnlockedAndRandomSoldiersComeFromThatRange) {
    // With types 0 and 3 unlocked the squad also gets the locked 1 and 2, as the highest unlocked
    // one sets the range. With nothing unlocked, or no types counted, type 0 is still there, so a
    // run does not start empty.
    const StartCase cases[] = {
        {0, {0, 3}, {0}}, // the roster has not counted the types yet
        {6, {}, {0}},
        {6, {0, 3}, {0, 1, 2, 3}},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "types " << c.maxCount << ", " << c.unlocked.size() << " unlocked");
        // Locks left unlocked by the previous case would widen the range of this one, so all six
        // are cleared first.
        for (int i = 0; i < 6; ++i)
            PlayerPrefs::SetInt("ItemLock" + std::to_string(i), 0);
        for (int i : c.unlocked)
            PlayerPrefs::SetInt("ItemLock" + std::to_string(i), 1);
        // A static value that outlives a mission, so it has to be set for each case, and before
        // Begin builds the squad.
        SoldiersUI::MaxCount = c.maxCount;
        Begin();
        EXPECT_EQ(SquadTypes(), c.squad);
        for (Transform* s : Squad().children())
            EXPECT_TRUE(s->gameObject().activeSelf()) << "locked types fight in the mission";

        std::set<int32_t> picked;
        // A type of -1 asks for a random one. In a range of four types, the chance that 200 draws
        // miss one of them is negligible, so the sets can be compared for equality.
        for (int i = 0; i < 200; ++i) {
            MissionSoldierAI* s = Control().CreateSoldier(-1, nullptr);
            picked.insert(s->GetComponent<SoldierData>()->Index);
        }
        std::set<int32_t> range(c.squad.begin(), c.squad.end());
        EXPECT_EQ(picked, range);
        // The run ends with its engine, and the next case's count belongs to the next run.
        TearDown();
    }
}

TEST_F(MissionSquadTest, AStartPointTheSceneLacksPutsThatSoldierOnTheSquadNode) {
    MissionScene scene;
    scene.initPositions = 2;
    for (int i = 0; i < 6; ++i)
        PlayerPrefs::SetInt("ItemLock" + std::to_string(i), 1);
    SoldiersUI::MaxCount = 6;
    LogCapture log;
    Begin(scene);
    // The soldier without a start point must still be in the squad; the missing point costs a
    // warning and not a soldier.
    EXPECT_EQ(SquadTypes(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "MissionPlayerControl: no InitPos for soldier type 5"), 1);
}

TEST_F(MissionSquadTest, TheFirstPressCountsOnlyAfterTheFirstSecondAndTheCarrierMovesFromTheNextStep) {
    LogCapture log;
    Begin();
    // Held from the start and released before the first second is over, so nothing of this press
    // is left when presses begin to count.
    backend->PointerDown(Vector2(270, 300));
    RunUntil(0.9);
    EXPECT_FALSE(Control().Init) << "pressed during the first second";
    EXPECT_EQ(Control().transform().position().z, 0.f);
    backend->PointerUp();
    // The time is absolute, not a duration: this runs on from 0.9 to 1.1 seconds.
    RunUntil(1.1);
    EXPECT_TRUE(Control().GameStart);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "GameStart False"));
    EXPECT_FALSE(Control().Init);

    ASSERT_TRUE(PressUntilStarted(Vector2(270, 300)));
    // Read while the press that started the run is still down, before the carrier has had a step
    // in which to move.
    const float started = Control().transform().position().z;
    EXPECT_EQ(started, 0.f) << "the first press only starts the run";
    EXPECT_FALSE(SoldierAt(0)->Animator->GetBool("idle")) << "the squad runs";
    backend->PointerUp();
    RunUntil(Time::timeAsDouble() + 1.0);
    EXPECT_NEAR(Control().transform().position().z, 1.f, 0.03f) << "one unit a second";
}

TEST_F(MissionSquadTest, APressOnASelectedControlNeitherStartsNorSteersTheRun) {
    MissionScene scene;
    // A button whose centre is at (50, 50) on the 540 x 960 screen.
    scene.objects = R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
        "children": [{"name": "Pause", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
          "anchorMax": [0, 0], "anchoredPosition": [100, 100], "sizeDelta": [200, 200]},
          {"type": "Image"}, {"type": "Button"}]}]},)";
    Begin(scene);
    // The run must be ready but not yet started here, so that the press on the button is the one
    // that could wrongly start it.
    GoLive(false);
    backend->PointerDown(Vector2(50, 50));
    backend->Step(5);
    // Makes sure the button really took the press; without a selected object the two checks below
    // would show nothing about controls.
    ASSERT_NE(EventSystem::current()->currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(Control().Init);
    EXPECT_EQ(Squad().localPosition().x, 0.f);
    backend->PointerUp();
    backend->Step();

    // The same press on the road, which clears the selection, starts and steers.
    EXPECT_TRUE(PressUntilStarted(Vector2(50, 400)));
    // Pixel 50 lies left of the middle of the 540 wide screen, so the squad has to move to
    // negative x.
    EXPECT_LT(Squad().localPosition().x, -0.5f);
}

TEST_F(MissionSquadTest, TheSquadFollowsThePointerSidewaysAndKeepsItsPlaceWhenLifted) {
    Begin();
    GoLive();
    // The ground point under the pointer, as the camera sees it.
    const Vector2 pixel(400, 300);
    RaycastHit hit;
    // The test casts its own ray against the Raycast layer to get the expected place, before the
    // pointer goes down.
    ASSERT_TRUE(Physics::Raycast(Camera::main()->ScreenPointToRay(pixel), hit, 100.f,
                                 LayerMask::GetMask({"Raycast"})));
    backend->PointerDown(pixel);
    backend->Step(3);
    // Only x is compared, because the carrier keeps moving along z while the pointer steers
    // sideways.
    EXPECT_NEAR(Squad().localPosition().x, hit.point.x, 1e-4f);
    EXPECT_GT(hit.point.x, 0.5f);
    backend->PointerUp();
    const float z = Control().transform().position().z;
    RunUntil(Time::timeAsDouble() + 0.5);
    EXPECT_NEAR(Squad().localPosition().x, hit.point.x, 1e-4f);
    EXPECT_GT(Control().transform().position().z, z + 0.4f) << "the carrier runs on";
    // Off the ground, a pointer leaves the squad where it is.
    backend->PointerDown(Vector2(2, 900));
    backend->Step(2);
    EXPECT_NEAR(Squad().localPosition().x, hit.point.x, 1e-4f);
}

TEST_F(MissionSquadTest, TheFormationIsTheDiscOfTheSquadsSizeFromTheBackRowInTheSameOrderAtAnySize) {
    struct Known {
        int32_t size, index;
        Vector3 at;
    };
    // Worked by hand in steps of 0.1. Size 4 has radius 2, so the back row is the single point z
    // -0.2, followed by the row at -0.1 with x -0.1, 0 and 0.1. Size 10000 has radius 100; in its
    // second row, 99 steps back, x may reach 14 steps since 99 x 99 + 14 x 14 = 9997, which gives
    // -1.4.
    const Known known[] = {{1, 0, {0, 0, -0.1f}},        {4, 0, {0, 0, -0.2f}},    {4, 1, {-0.1f, 0, -0.1f}},
                           {4, 2, {0, 0, -0.1f}},        {4, 3, {0.1f, 0, -0.1f}}, {5, 0, {0, 0, -0.3f}},
                           {16, 0, {0, 0, -0.4f}},       {17, 0, {0, 0, -0.5f}},   {10000, 0, {0, 0, -10.f}},
                           {10000, 1, {-1.4f, 0, -9.9f}}};
    for (const Known& k : known) {
        SCOPED_TRACE(testing::Message() << "size " << k.size << " place " << k.index);
        const Vector3 at = MissionSoldierAI::GetCirclePoint(k.size, k.index);
        EXPECT_NEAR(at.x, k.at.x, 1e-5f);
        EXPECT_EQ(at.y, 0.f);
        EXPECT_NEAR(at.z, k.at.z, 1e-5f);
    }
    // Sizes taken in an order that leaves and revisits radii.
    for (int32_t size : {1, 4, 5, 16, 17, 10000, 4, 17}) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        // Computed without any memory of earlier sizes, so a formation that kept points from the
        // previous radius would differ from it.
        const std::vector<Vector3> points = Disc(size);
        // The disc holds more points than soldiers, 5 points for one soldier for instance, so the
        // front of it stays empty.
        ASSERT_GT(points.size(), static_cast<size_t>(size));
        for (int32_t i = 0; i < size; ++i)
            ASSERT_EQ(MissionSoldierAI::GetCirclePoint(size, i), points[static_cast<size_t>(i)])
                << "place " << i;
    }
}

TEST_F(MissionSquadTest, EverySoldierHoldsItsFormationPlaceStraightAlongTheRoadAndJumpsWhenTheSquadGrows) {
    Begin();
    AddToSquad(3);
    backend->Step(3);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SoldierAt(i)->transform().localPosition(), MissionSoldierAI::GetCirclePoint(4, i));
        EXPECT_GT(SoldierAt(i)->transform().forward().z, 1.f - 1e-5f);
    }
    // For four soldiers the back place is two steps of 0.1 behind the centre, and 0.2 x 4 = 0.8.
    EXPECT_NEAR(SoldierAt(0)->transform().position().z, -0.8f, 1e-5f) << "0.1 local units of a node scaled 4";
    AddToSquad(1);
    backend->Step(3);
    EXPECT_EQ(SoldierAt(0)->transform().localPosition(), Vector3(0, 0, -0.3f))
        << "five soldiers: a wider disc";
}

TEST_F(MissionSquadTest, AtTheEndMarkerTheSquadTakesItsDefenceLineOnceAndTheCameraSettles) {
    Begin();
    AddToSquad(18); // 19 soldiers: place 18 shares place 0
    GoLive();
    backend->Step();
    Transform* cameraTarget = GameCamera::Inst->Target.Get();
    ASSERT_NE(cameraTarget, nullptr);
    LogCapture log;
    Control().ArriveEnd();
    // The repeated arrival must change nothing: the single zombie log line below would appear
    // twice if it ran again.
    Control().ArriveEnd();
    EXPECT_TRUE(Control().Fire);
    ASSERT_TRUE(GameCamera::Inst->LastTarget.has_value());
    EXPECT_EQ(*GameCamera::Inst->LastTarget, cameraTarget->position() + Vector3(0, 0, 0.15f));
    const float lineZ = GameObject::FindWithTag("end")->transform().position().z;
    // Places alternate left and right of the middle in steps of 0.4: place 3 is two steps to the
    // left, at -0.8.
    const float places[] = {0.f, -0.4f, 0.4f, -0.8f, 0.8f};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SoldierAt(i)->State, MissionSoldierState::DefendMove);
        EXPECT_NEAR(SoldierAt(i)->Target2.x, places[i], 1e-5f);
        EXPECT_EQ(SoldierAt(i)->Target2.z, lineZ);
    }
    EXPECT_EQ(SoldierAt(18)->Target2.x, 0.f);
    // Place 17 is the (17 + 1) / 2 = ninth on the left, at -3.6. It is the last place of its own,
    // as the one after it starts over in the middle.
    EXPECT_EQ(SoldierAt(17)->Target2.x, 0.4f * -9.f);
    const std::string name = SoldierAt(3)->gameObject().name;
    EXPECT_EQ(name.back(), '3') << "the place number is appended to the name, once";
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Soldiers End  " + name + "  (-0.80, 0.00, " +
                                                 fmt::format("{:.2f}", lineZ) + ")"));
    EXPECT_EQ(log.Count(LogLevel::Info, "ArriveEnd Create Zombies"), 1);
}

TEST_F(MissionSquadTest, ADefenderWalksToItsPlaceAtOneUnitASecondAndStandsExactlyOnItFacingTheRoad) {
    Begin();
    GoLive();
    MissionSoldierAI* soldier = SoldierAt(0);
    // Taken out of the squad node so that neither the carrier's movement nor the node's scale
    // affects the measured walk.
    soldier->transform().SetParent(nullptr);
    soldier->transform().SetPosition(Vector3(3, 0, 36));
    soldier->ArriveEnd();
    const Vector3 place = soldier->Target2;
    const float distance = Math::Distance(place, soldier->transform().position());
    // The end fight's flag, held as squad control holds it after the arrival.
    Control().SetEnabled(false);
    Control().Fire = true;
    const double from = Time::timeAsDouble();
    // The time limit ends the loop if the soldier never arrives, and the checks below then fail
    // instead of the test hanging.
    while (soldier->State != MissionSoldierState::Defend && Time::timeAsDouble() < from + 10)
        backend->Step();
    // At one unit a second the walking time in seconds equals the distance, so the two are
    // compared directly.
    EXPECT_NEAR(Time::timeAsDouble() - from, distance, 0.1);
    // Compared exactly: the last step has to end on the place itself, not a fraction of a frame's
    // walk before or beyond it.
    EXPECT_EQ(soldier->transform().position(), place);
    EXPECT_GT(soldier->transform().forward().z, 1.f - 1e-5f);
    EXPECT_TRUE(soldier->Animator->GetBool("idle"));
}

TEST_F(MissionSquadTest, AnEmptySquadLosesTheRunEvenInTheEndFightAndNoSoldierIsMadeAfter) {
    Begin();
    GoLive();
    Control().ArriveEnd();
    // The squad has just this one soldier, so destroying it empties the squad.
    Destroy(&SoldierAt(0)->gameObject());
    backend->Step(3);
    EXPECT_TRUE(Control().IsGameover());
    // State 0 is a lost run, as opposed to -1 while it is still open and 1 for a win.
    EXPECT_EQ(GameUI::Inst->EndState, 0);
    EXPECT_EQ(Control().CreateSoldier(0, nullptr), nullptr);
}

} // namespace
} // namespace zg::test
