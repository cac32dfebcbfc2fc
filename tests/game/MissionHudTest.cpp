// The level's own HUD parts: the progress bar under the top bar and the
// counter over the squad.

#include "MissionFixture.h"

#include "engine/PlayerPrefs.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "game/Scripts/Game/UI/KillCoinsUI.h"
#include "game/Scripts/Game/UI/ProgressBarUI.h"
#include "game/Scripts/Game/UI/ResultStarsUI.h"
#include "game/Scripts/Game/UI/SquadCounterUI.h"

namespace zg::test {
namespace {

// A canvas with the bar and the counter as the level scene has them.
const char* const kHud = R"(
    {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
      {"name": "Progress", "components": [{"type": "RectTransform", "sizeDelta": [500, 30]}, {"type": "Image"},
                                          {"type": "ProgressBarUI"}],
       "children": [{"name": "Fill", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]}]},
      {"name": "Squad", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [150, 80]},
         {"type": "SquadCounterUI", "DeltaSeconds": 1}],
       "children": [
         {"name": "Body", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                          "sizeDelta": [0, 0]}, {"type": "Image"}],
          "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
         {"name": "Delta", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
      {"name": "Stars", "active": false, "components": [{"type": "RectTransform"}, {"type": "ResultStarsUI"}],
       "children": [
         {"name": "Star0", "components": [{"type": "RectTransform"}], "children": [{"name": "Fill", "components": [{"type": "RectTransform"}]}]},
         {"name": "Star1", "components": [{"type": "RectTransform"}], "children": [{"name": "Fill", "components": [{"type": "RectTransform"}]}]},
         {"name": "Star2", "components": [{"type": "RectTransform"}], "children": [{"name": "Fill", "components": [{"type": "RectTransform"}]}]}]},
      {"name": "Coin", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "anchoredPosition": [100, -60]}],
       "children": [{"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "UiPop"}]}]},
      {"name": "KillCoins", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                           {"type": "KillCoinsUI", "FlySeconds": 0.5}],
       "children": [{"name": "Coin0", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0]}]},
                    {"name": "Coin1", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0]}]}]},
      {"name": "Tip", "components": [{"type": "RectTransform"}], "children": [
        {"name": "Hand", "components": [{"type": "RectTransform"}, {"type": "DragHintUI", "Cycle": 2}]}]}]},
)";

// Runs the HUD inside a real mission, so the tests change the squad, the road or the level and
// then read the result from the canvas objects by path. The paths must match the names in kHud.
class MissionHudTest : public MissionTest {
protected:
    // A fresh mission already has one soldier here, so squad - 1 are added to reach the wanted
    // size. The closing step gives the HUD components a frame in which to pick up that size before
    // anything is read.
    void BeginWithHud(int squad) {
        MissionScene s;
        s.objects = kHud;
        Begin(s);
        AddToSquad(squad - 1);
        backend->Step();
    }
    SquadCounterUI& Counter() { return *Find("Canvas/Squad")->GetComponent<SquadCounterUI>(); }
    std::string Label(const std::string& path) { return Find(path)->GetComponent<Text>()->text; }
    // Asks for the state in the hierarchy, so a part also counts as hidden when a parent of it is
    // switched off.
    bool Active(const std::string& path) { return Find(path)->activeInHierarchy(); }
};

TEST_F(MissionHudTest, TheCounterShowsTheSquadAfterEachGateWithTheChangeInItsColour) {
    BeginWithHud(4);
    GoLive();
    EXPECT_EQ(Label("Canvas/Squad/Body/Text"), "4");
    EXPECT_FALSE(Active("Canvas/Squad/Delta")) << "no change yet";
    // One gate and what the counter must show after it: the new size, the signed text of the
    // change, and whether that text is more green than red.
    struct Gate {
        Operator opt;
        int32_t number;
        int32_t after;
        const char* delta;
        bool green;
    };
    // The second gate works on the result of the first: 4 + 3 = 7, then 7 - 5 = 2. Reordering the
    // rows would make the expected sizes wrong.
    const Gate gates[] = {{Operator::Add, 3, 7, "+3", true}, {Operator::Subtract, 5, 2, "-5", false}};
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.delta);
        GameObject* gate = NewGate(g.opt, g.number, Vector3(0, 0, 5));
        backend->Step();
        // The collision is handed to the soldier directly, so the test does not depend on the
        // squad running into the gate. The two steps after it let the soldiers be made or removed
        // and the counter notice.
        SoldierAt(0)->CollideHandler(gate->transform());
        backend->Step(2);
        ASSERT_EQ(Squad().childCount(), g.after);
        EXPECT_EQ(Label("Canvas/Squad/Body/Text"), std::to_string(g.after));
        EXPECT_EQ(Counter().Shown(), g.after);
        EXPECT_TRUE(Active("Canvas/Squad/Delta"));
        EXPECT_EQ(Label("Canvas/Squad/Delta"), g.delta);
        const Color c = Find("Canvas/Squad/Delta")->GetComponent<Text>()->color;
        // Comparing the two channels checks the hue without tying the test to an exact colour.
        EXPECT_EQ(c.g > c.r, g.green);
        EXPECT_GT(Find("Canvas/Squad/Body")->transform().localScale().x, 1.f) << "it pops";
        // kHud sets DeltaSeconds to 1, so 1.1 seconds is just past the life of the change. Waiting
        // it out also means the next gate starts from a hidden label and an unscaled body.
        RunUntil(Time::timeAsDouble() + 1.1);
        EXPECT_FALSE(Active("Canvas/Squad/Delta")) << "the change fades";
        EXPECT_FLOAT_EQ(Find("Canvas/Squad/Body")->transform().localScale().x, 1.f);
    }
}

TEST_F(MissionHudTest, TheCounterFollowsTheSquadAcrossTheScreenAndHidesWhenItIsGone) {
    BeginWithHud(1);
    GoLive();
    RectTransform& rect = *Find("Canvas/Squad")->GetComponent<RectTransform>();
    // Taken with the squad in the middle of the road, as the reference for the sideways move
    // below.
    const float centre = rect.anchoredPosition().x;
    Squad().SetLocalPosition(Vector3(2, 0, 0));
    backend->Step();
    EXPECT_GT(rect.anchoredPosition().x, centre + 20.f) << "right of the road is right on screen";
    Squad().GetChild(0)->gameObject().SetActive(false);
    Destroy(&Squad().GetChild(0)->gameObject());
    // The destroyed soldier was the last one, so after these steps the squad is empty and the body
    // of the counter has to be hidden, not left showing an old number.
    backend->Step(2);
    EXPECT_FALSE(Active("Canvas/Squad/Body"));
}

TEST_F(MissionHudTest, TheBarFillsWithTheShareOfTheRoadRunAndIsFullAtTheEnd) {
    BeginWithHud(1);
    GoLive();
    const ProgressBarUI& bar = *Find("Canvas/Progress")->GetComponent<ProgressBarUI>();
    const RectTransform& fill = *Find("Canvas/Progress/Fill")->GetComponent<RectTransform>();
    const float endZ = GameObject::FindWithTag("end")->transform().position().z;
    for (const double seconds : {4.0, 12.0}) {
        // The listed times are totals since the run went live: the first pass runs 4 seconds and
        // the second adds 12 - 4 = 8 more.
        RunUntil(Time::timeAsDouble() + seconds - (seconds > 4.0 ? 4.0 : 0.0));
        const float share = Squad().position().z / endZ;
        EXPECT_GT(share, 0.f);
        // The share is how far along z the squad has come, divided by the z of the end marker. A
        // small tolerance remains because the bar may have read the position at another moment of
        // the frame.
        EXPECT_NEAR(bar.Share(), share, 0.01f);
        // The fill is drawn by moving its right anchor, so the anchor has to equal the share
        // exactly: a share of 0.25 covers a quarter of the bar's width.
        EXPECT_EQ(fill.anchorMax().x, bar.Share());
    }
    // Arriving by call leaves the squad well short of the marker, so a full bar here must come
    // from the arrival and not from the distance run.
    Control().ArriveEnd();
    backend->Step();
    EXPECT_EQ(fill.anchorMax().x, 1.f);
}

TEST_F(MissionHudTest, OnlyTheFirstLevelShowsTheHandThatSweepsFromSideToSide) {
    for (const int32_t level : {1, 2}) {
        SCOPED_TRACE(level);
        // The level has to be stored before the mission begins, since the hand is checked right
        // after the start.
        PlayerPrefs::SetInt("Level", level);
        BeginWithHud(1);
        ASSERT_EQ(Active("Canvas/Tip/Hand"), level == 1);
        if (level != 1) continue;
        const RectTransform& hand = *Find("Canvas/Tip/Hand")->GetComponent<RectTransform>();
        // Both extremes start at the middle and can only widen, so passing -150 and 150 proves
        // that the hand went to both sides. The frames have to cover enough of the 2 second cycle
        // set in kHud for that.
        float left = 0, right = 0;
        for (int frame = 0; frame < 150; ++frame) {
            backend->Step();
            left = std::min(left, hand.anchoredPosition().x);
            right = std::max(right, hand.anchoredPosition().x);
        }
        EXPECT_LT(left, -150.f);
        EXPECT_GT(right, 150.f);
    }
}

// Needs no fixture, because StarsFor is a static function of two counts.
TEST(ResultStarsTest, TheStarsSayWhatShareOfTheSquadAtTheEndSurvived) {
    struct Case {
        int32_t alive, atEnd, stars;
    };
    // The rows sit on both sides of each step: 6 of 9 earns three stars but 5 of 9 two, and 3 of 9
    // earns two but 2 of 9 one. A win with nobody left still gives one star, and a count of zero
    // at the end gives three, a case that must not end in a division by zero.
    const Case cases[] = {{9, 9, 3}, {6, 9, 3}, {5, 9, 2}, {3, 9, 2},
                          {2, 9, 1}, {0, 9, 1}, {1, 1, 3}, {4, 0, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(ResultStarsUI::StarsFor(c.alive, c.atEnd), c.stars) << c.alive << " of " << c.atEnd;
}

TEST_F(MissionHudTest, TheWinScreenLightsTheEarnedStarsOneAfterAnother) {
    BeginWithHud(4);
    GoLive();
    Control().ArriveEnd();
    // The arrival fixes the number that later losses are measured against. Soldiers destroyed
    // before this call would not count as lost.
    ASSERT_EQ(Control().SquadAtEnd(), 4);
    // Two of the four go, leaving 2 of 4: above a third but below two thirds, hence two stars. The
    // step afterwards is needed for the squad to drop them before the stars are worked out.
    Destroy(&Squad().GetChild(3)->gameObject());
    Destroy(&Squad().GetChild(2)->gameObject());
    backend->Step();
    // kHud keeps this object inactive, so its lighting sequence begins here and not with the
    // mission.
    Find("Canvas/Stars")->SetActive(true);
    backend->Step();
    EXPECT_FALSE(Active("Canvas/Stars/Star0/Fill")) << "none lit at once";
    // Long enough for both earned stars to light in turn; the third must still be dark at the end
    // of it.
    backend->RunSeconds(1.2);
    EXPECT_TRUE(Active("Canvas/Stars/Star0/Fill"));
    EXPECT_TRUE(Active("Canvas/Stars/Star1/Fill"));
    EXPECT_FALSE(Active("Canvas/Stars/Star2/Fill")) << "half alive earns two stars";
}

TEST_F(MissionHudTest, AKillsCoinFliesFromWhereItFellIntoTheCounterAndEachCoinFliesOnceAtATime) {
    BeginWithHud(1);
    KillCoinsUI& coins = *KillCoinsUI::Inst;
    const RectTransform& coin = *Find("Canvas/KillCoins/Coin0")->GetComponent<RectTransform>();
    const Rect icon = Find("Canvas/Coin/Icon")->GetComponent<RectTransform>()->screenRect();
    // Measures between the centres of the two screen rectangles, because the coin and the icon
    // have different parents and anchors and their own positions cannot be compared.
    auto distanceToIcon = [&] {
        const Rect r = coin.screenRect();
        return glm::length(Vector2(r.x + r.width / 2 - icon.x - icon.width / 2,
                                   r.y + r.height / 2 - icon.y - icon.height / 2));
    };
    EXPECT_FALSE(Active("Canvas/KillCoins/Coin0")) << "none before a kill";
    EXPECT_FALSE(coins.Launch(Vector3(0, 0, -30))) << "behind the camera";
    // kHud holds two coin objects, so two launches succeed and a third has nothing to fly with.
    // The refused launch from behind the camera must not have used one up, or the second of these
    // would fail.
    ASSERT_TRUE(coins.Launch(Vector3(0, 1, 2)));
    EXPECT_TRUE(coins.Launch(Vector3(1, 1, 2)));
    EXPECT_FALSE(coins.Launch(Vector3(-1, 1, 2))) << "every coin is in flight";
    backend->Step();
    EXPECT_TRUE(Active("Canvas/KillCoins/Coin0"));
    const float start = distanceToIcon();
    // With FlySeconds at 0.5 this is about 70 percent of the flight, by which time the coin must
    // have closed at least 30 percent of the distance.
    backend->RunSeconds(0.35);
    EXPECT_LT(distanceToIcon(), start * 0.7f);
    // Brings the total to 0.55 seconds, just past the flight time, so both coins have landed while
    // the icon is still enlarged from its pop.
    backend->RunSeconds(0.2);
    EXPECT_EQ(coins.InFlight(), 0);
    EXPECT_FALSE(Active("Canvas/KillCoins/Coin0"));
    EXPECT_GT(Find("Canvas/Coin/Icon")->transform().localScale().x, 1.f) << "the counter pops as they land";
    EXPECT_TRUE(coins.Launch(Vector3(0, 1, 2))) << "a landed coin flies again";
}

} // namespace
} // namespace zg::test
