/*
 * Checks how the camera follows a target, glides to a final point and behaves with no target. Each
 * test loads a small scene, takes the camera from its static instance, and compares its position
 * after stepped frames with sums worked out from the starting offset. Begin must run first, since
 * it loads the scene and fills the pointers the tests use.
 */
#include "BattleFixture.h"

#include "engine/Math.h"
#include "game/Scripts/Game/Common/GameCamera.h"

namespace zg::test {
namespace {

class GameCameraTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        assets.Write("scenes/Main.json", R"({"objects": [
            {"name": "Squad", "position": [0, 0, 0]},
            {"name": "Other", "position": [5, 0, 5]},
            {"name": "Camera", "position": [0, 10, -8], "rotation": [35, 0, 0],
             "components": [{"type": "GameCamera", "Target": "Squad"}]}]})");
    }
    void Begin() {
        StartEngine("Main");
        camera = GameCamera::Inst.Get();
        ASSERT_NE(camera, nullptr);
        squad = &Find("Squad")->transform();
    }
    static void ExpectNear(const Vector3& a, const Vector3& b) {
        EXPECT_LT(Math::Distance(a, b), 1e-4f) << a.x << " " << a.y << " " << a.z;
    }
    GameCamera* camera = nullptr;
    Transform* squad = nullptr;
};

TEST_F(GameCameraTest, FollowsAtTheStartingOffsetWithoutTurning) {
    Begin();
    const Quaternion turn = camera->transform().rotation();
    squad->SetPosition(Vector3(2, 0, 30));
    backend->Step();
    // The starting offset is (0, 10, -8), so a target at (2, 0, 30) puts the camera at (2, 10,
    // 22).
    ExpectNear(camera->transform().position(), Vector3(2, 10, 22));
    EXPECT_EQ(camera->transform().rotation(), turn);

    // A new target is measured from the camera's starting place, not from where it is now.
    camera->SetTarget(&Find("Other")->transform());
    backend->Step();
    // The offset becomes (0, 10, -8) - (5, 0, 5) = (-5, 10, -13), and adding the new target's
    // position gives the starting place again.
    ExpectNear(camera->transform().position(), Vector3(0, 10, -8));
}

TEST_F(GameCameraTest, GlidesTowardsTheLastTargetWithoutOvershootingOrArriving) {
    Begin();
    backend->Step();
    camera->LastTarget = Vector3(0, 0, 50.15f);
    // LastTarget plus the starting offset.
    const Vector3 goal(0, 10, 42.15f);
    float distance = Math::Distance(camera->transform().position(), goal);
    for (int frame = 0; frame < 600; ++frame) {
        squad->SetPosition(Vector3(-4, 0, 0)); // no longer followed
        backend->Step();
        float now = Math::Distance(camera->transform().position(), goal);
        ASSERT_LT(now, distance);
        // Each frame of 1/60 second closes 1/60 of the remaining gap, so the gap shrinks by a
        // constant factor and never reaches zero.
        EXPECT_NEAR(now, distance * (1.f - 1.f / 60.f), distance * 1e-3f + 1e-4f);
        distance = now;
    }
    EXPECT_GT(distance, 0.f);
    // Had the camera still followed the squad, x would have moved towards -4.
    EXPECT_EQ(camera->transform().position().x, 0.f);

    Time::timeScale = 0.f;
    const Vector3 paused = camera->transform().position();
    backend->Step(10);
    EXPECT_EQ(camera->transform().position(), paused);
}

TEST_F(GameCameraTest, WithoutATargetItLogsTargetEveryFrameAndStays) {
    Begin();
    LogCapture log;
    camera->SetTarget(nullptr);
    EXPECT_FALSE(camera->Target);
    EXPECT_EQ(log.Count(LogLevel::Error, "Target"), 1);
    const Vector3 at = camera->transform().position();
    backend->Step(3);
    // One error from SetTarget itself plus one for each of the three frames.
    EXPECT_EQ(log.Count(LogLevel::Error, "Target"), 4);
    EXPECT_EQ(camera->transform().position(), at);
}

} // namespace
} // namespace zg::test
