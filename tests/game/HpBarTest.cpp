/*
 * Checks the health bar above a zombie: it hides soon after the start, reappears on a write,
 * scales and shifts its fill, and hides again after a second of game time. Begin starts the scene
 * and runs one step, so the start handlers are done and the bar is still visible when a test takes
 * over.
 */
#include "BattleFixture.h"

#include "engine/Math.h"
#include "game/Scripts/Game/Battle/HpBarUI.h"

namespace zg::test {
namespace {

class HpBarTest : public BattleTest {
protected:
    // The zombie's 70 degree turn would show in the bar if it simply inherited the rotation. The
    // fill starts at (0.3, 0.1, 0), so a write has to replace its position. Bare has a fill but no
    // sprite, hence no width to measure.
    void SetUp() override {
        BattleTest::SetUp();
        // The fill sprite is 100 pixels wide: 1 unit, so the offset is 0.5.
        assets.Write("scenes/Main.json", R"({"objects": [
            {"name": "Zombie", "rotation": [0, 70, 0], "children": [
              {"name": "HpBar", "position": [0, 2, 0], "components": [{"type": "HpBarUI"}], "children": [
                {"name": "Bar", "position": [0.3, 0.1, 0], "components": [{"type": "SpriteRenderer", "sprite": "HpBarFill"}]}]}]},
            {"name": "Bare", "components": [{"type": "HpBarUI"}], "children": [{"name": "Bar"}]}]})");
    }
    void Begin() {
        StartEngine("Main");
        backend->Step(); // the start handlers
        bar = Find("Zombie/HpBar")->GetComponent<HpBarUI>();
        fill = &Find("Zombie/HpBar/Bar")->transform();
    }
    HpBarUI* bar = nullptr;
    Transform* fill = nullptr;
};

TEST_F(HpBarTest, HidesAtTheFirstStepAfterItStarted) {
    Begin();
    EXPECT_TRUE(bar->gameObject().activeSelf());
    backend->Step();
    EXPECT_FALSE(bar->gameObject().activeSelf());
}

struct FillCase {
    float written, value, scaleX, positionX;
};

TEST_F(HpBarTest, AWriteShowsTheBarAndShrinksTheFillTowardsItsLeftEnd) {
    Begin();
    backend->Step();
    // Values are clamped to 0..1, and the fill moves by -0.5 * (1 - value). At 0.5 its centre is
    // at -0.25 and its half-width 0.25, so the left end stays at -0.5.
    for (const FillCase& c : {FillCase{0.5f, 0.5f, 0.5f, -0.25f}, FillCase{1.5f, 1.f, 1.f, 0.f},
                              FillCase{-0.2f, 0.f, 0.f, -0.5f}}) {
        SCOPED_TRACE(c.written);
        bar->SetValue(c.written);
        EXPECT_TRUE(bar->gameObject().activeSelf());
        EXPECT_FLOAT_EQ(bar->Value(), c.value);
        EXPECT_EQ(fill->localScale(), Vector3(c.scaleX, 1, 0));
        EXPECT_NEAR(fill->localPosition().x, c.positionX, 1e-6);
        EXPECT_EQ(fill->localPosition().y, 0.f);
    }
}

TEST_F(HpBarTest, StaysVisibleOneSecondAfterTheLastWriteUprightAndThroughAPause) {
    Begin();
    bar->SetValue(0.8f);
    const double first = Time::timeAsDouble();
    RunUntil(first + 0.6);
    bar->SetValue(0.6f);
    const double second = Time::timeAsDouble();
    // By now 1.2 s have passed since the first write but 0.6 s since the second.
    RunUntil(first + 1.2);
    EXPECT_TRUE(bar->gameObject().activeSelf()) << "the second write extends the time";
    EXPECT_LT(glm::length(bar->transform().eulerAngles()), 1e-3f) << "upright whatever the zombie's turn";

    Time::timeScale = 0.f;
    // Five seconds of frames pass here without using up the bar's remaining time, since the delay
    // counts game time.
    backend->Step(300);
    EXPECT_TRUE(bar->gameObject().activeSelf());
    Time::timeScale = 1.f;

    // The two checks bracket the hide by about two frames on either side.
    RunUntil(second + HpBarUI::HideTime - 0.03);
    EXPECT_TRUE(bar->gameObject().activeSelf());
    RunUntil(second + HpBarUI::HideTime + 0.04);
    EXPECT_FALSE(bar->gameObject().activeSelf());
}

TEST_F(HpBarTest, AFillWithoutASpriteRendererLogsAnEmptyErrorAndScalesInPlace) {
    LogCapture log;
    Begin();
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);
    HpBarUI* bare = Find("Bare")->GetComponent<HpBarUI>();
    bare->SetValue(0.5f);
    Transform* bareFill = &Find("Bare/Bar")->transform();
    EXPECT_EQ(bareFill->localScale(), Vector3(0.5f, 1, 0));
    // Without a sprite width the offset is 0, so the fill shrinks around its centre.
    EXPECT_EQ(bareFill->localPosition(), Vector3(0, 0, 0));
}

} // namespace
} // namespace zg::test
