/*
 * Puts gates in front of a running squad and checks what a pass does to the soldiers, how a gate
 * looks and when it refuses to count. Most tests call a soldier's CollideHandler themselves, which
 * fixes the moment of contact; the last one leaves the contact to the physics. A new gate needs a
 * step before its look and its row's colliders can be read, and the squad is counted a step after
 * the contact. The lockout is shared by the whole squad and runs on game time, so the tests about
 * passing first bring the run live.
 */
#include "MissionFixture.h"

#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Physics.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"

namespace zg::test {
namespace {

class MissionGateTest : public MissionTest {
protected:
    // A live run with a squad of n, past the lockout of the program's first second.
    void SquadOf(int n) {
        // Begin builds a new engine and sets the lockout's clock back to 0, so a pass in an
        // earlier case cannot block this one.
        Begin();
        // The scene starts with one soldier already in the squad, so n must be at least 1.
        AddToSquad(n - 1);
        GoLive();
    }
    // Holds references, not bare pointers, because soldiers may be destroyed before the list is
    // read again.
    std::vector<Ref<Transform>> Members() {
        std::vector<Ref<Transform>> members;
        for (Transform* s : Squad().children())
            members.emplace_back(s);
        return members;
    }
    static std::vector<std::string> Shown(const Door& door) {
        std::vector<std::string> names;
        for (const Sprite* s : door.show)
            names.push_back(s ? s->name() : "?");
        return names;
    }
};

struct GateCase {
    Operator opt;
    int32_t number;
    int n;
    int after;
    // Null where the log is not checked. The numbers in the line are the soldiers added or
    // removed, the gate's number and the squad before: "Divide 6 2 9" takes 6 from 9.
    const char* log;
};

// Multiply and Divide work with the number plus one, so 0 changes nothing. Division drops the
// remainder: 5 soldiers at Divide 1 give 5 / 2 = 2, and 2 at Divide 2 give 2 / 3 = 0, which ends
// the run. Subtracting 5 from 3 stops at 0.
TEST_F(MissionGateTest, AGatePassedChangesTheSquadAsItsOperatorSaysAndRemovesTheLatestSoldiers) {
    const GateCase cases[] = {
        {Operator::Add, 3, 2, 5, nullptr},
        {Operator::Add, 0, 4, 4, nullptr},
        {Operator::Subtract, 1, 3, 2, nullptr},
        {Operator::Subtract, 5, 3, 0, nullptr},
        {Operator::Multiply, 2, 5, 15, "AddSoldiers Multiply 10 2 5"}, // n x (v + 1)
        {Operator::Multiply, 0, 4, 4, "AddSoldiers Multiply 0 0 4"},
        {Operator::Divide, 2, 9, 3, "AddSoldiers Divide 6 2 9"}, // n / (v + 1)
        {Operator::Divide, 2, 2, 0, "AddSoldiers Divide 2 2 2"},
        {Operator::Divide, 1, 5, 2, "AddSoldiers Divide 3 1 5"},
        {Operator::Divide, 0, 4, 4, "AddSoldiers Divide 0 0 4"},
        {Operator::Divide, -1, 4, 4, "AddSoldiers Divide 0 0 4"}, // below 0 it would divide by zero
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.opt) << " " << c.number << " with " << c.n);
        SquadOf(c.n);
        GameObject* gate = NewGate(c.opt, c.number, Vector3(0, 0, 5));
        Ref<GameObject> gateRef = gate;
        backend->Step();
        // Taken just before the contact, so the order of the old squad can be compared place by
        // place.
        const std::vector<Ref<Transform>> before = Members();
        LogCapture log;
        SoldierAt(0)->CollideHandler(gate->transform());
        backend->Step();
        EXPECT_FALSE(gateRef) << "a gate passed is gone";
        if (c.log) {
            EXPECT_TRUE(log.Contains(LogLevel::Info, c.log));
        }
        ASSERT_EQ(Squad().childCount(), c.after);
        // Checks the places that exist both before and after: 0 to 2 when 9 shrink to 3, 0 and 1
        // when 2 grow to 5.
        for (int i = 0; i < std::min(c.n, c.after); ++i)
            EXPECT_EQ(Squad().GetChild(i), before[static_cast<size_t>(i)].Get()) << "the first soldiers stay";
        // Newcomers are appended behind the old squad, already in the Normal state and with the
        // first soldier as their target.
        for (int i = c.n; i < c.after; ++i) {
            EXPECT_EQ(SoldierAt(i)->State, MissionSoldierState::Normal);
            EXPECT_EQ(SoldierAt(i)->Target.Get(), Squad().GetChild(0));
        }
        backend->Step(2);
        EXPECT_EQ(Control().IsGameover(), c.after == 0);
    }
}

struct LookCase {
    Operator opt;
    int32_t number;
    std::vector<std::string> shown;
    // The anchor moves left by 0.4 for each digit, to balance cells that grow to the right: 120
    // has three digits and gives -1.2. Its height and depth stay as in the template.
    float anchorX;
    bool red;
};

TEST_F(MissionGateTest, AGateShowsItsSignAndDigitsInCellsOnARedPanelForTheShrinkingOperators) {
    const LookCase cases[] = {
        {Operator::Add, 120, {"OpAdd", "Digit1", "Digit2", "Digit0"}, -1.2f, false},
        {Operator::Multiply, 12, {"OpMultiply", "Digit1", "Digit2"}, -0.8f, false},
        {Operator::Subtract, 5, {"OpSubtract", "Digit5"}, -0.4f, true},
        {Operator::Divide, 0, {"OpDivide", "Digit0"}, -0.4f, true},
        // Below 0 there is no sign to show and nothing to divide by: the gate counts 0.
        {Operator::Divide, -1, {"OpDivide", "Digit0"}, -0.4f, true},
    };
    Begin();
    for (const LookCase& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.opt) << " " << c.number);
        Door* door = NewGate(c.opt, c.number, Vector3(0, 0, 5))->GetComponent<Door>();
        backend->Step();
        EXPECT_EQ(Shown(*door), c.shown);
        // One cell for the sign and one for each digit, so 120 makes four.
        ASSERT_EQ(door->sptObj.size(), c.shown.size());
        for (size_t i = 0; i < door->sptObj.size(); ++i) {
            SpriteRenderer* cell = door->sptObj[i].Get();
            EXPECT_EQ(cell->sprite, door->show[i]);
            EXPECT_EQ(cell->transform().parent(), door->instPos.Get());
            EXPECT_EQ(cell->transform().localPosition(), Vector3(0.75f * static_cast<float>(i), 0, 0));
        }
        EXPECT_EQ(door->instPos->localPosition(), Vector3(c.anchorX, 1.4f, -0.06f));
        EXPECT_EQ(door->IsRedColor(), c.red);
        const Color look = c.red ? Color{1, 0, 0, 0.5f} : Color{0, 0, 1, 0.5f};
        EXPECT_EQ(door->meshRenderer->drawnMaterial()->color, look);
        // The -1 is corrected in the field itself, not just in what is drawn.
        EXPECT_GE(door->varyCount, 0);
    }
}

TEST_F(MissionGateTest, TheSquadPassesOneGateASecondWhateverTouchesItMeanwhile) {
    SquadOf(2);
    // The common parent is what makes two gates a row. The gates created without it below belong
    // to no row.
    Transform* row = &GameObject::Create("Doors")->transform();
    GameObject* left = NewGate(Operator::Add, 2, Vector3(-2, 0, 5), row);
    GameObject* right = NewGate(Operator::Add, 5, Vector3(2, 0, 5), row);
    const Ref<GameObject> rightStays = right;
    GameObject* next = NewGate(Operator::Add, 10, Vector3(0, 0, 8));
    GameObject* later = NewGate(Operator::Add, 1, Vector3(0, 0, 12));
    backend->Step();
    EXPECT_EQ(right->GetComponent<Door>()->colliders.size(), 2u) << "a gate knows the colliders of its row";

    // Both soldiers on the left gate in one step: one pass.
    SoldierAt(0)->CollideHandler(left->transform());
    SoldierAt(1)->CollideHandler(left->transform());
    // Must be read before the next step, which removes the passed gate; the collider is already
    // off when the handler returns.
    EXPECT_FALSE(left->GetComponent<BoxCollider>()->enabled());
    const double passed = Time::timeAsDouble();
    backend->Step();
    // 2 + 2 = 4: the second soldier's contact adds nothing, or there would be more.
    EXPECT_EQ(Squad().childCount(), 4);

    // The other gate of the row, half a second later: closed, still showing its number.
    RunUntil(passed + 0.5);
    SoldierAt(1)->CollideHandler(right->transform());
    backend->Step();
    ASSERT_TRUE(rightStays);
    EXPECT_FALSE(right->GetComponent<BoxCollider>()->enabled());
    // The sign and the digit 5 are still there: a refused gate is closed but not destroyed.
    EXPECT_EQ(right->GetComponent<Door>()->sptObj.size(), 2u);
    // The next row, under a second after the pass: closed too.
    RunUntil(passed + 0.9);
    SoldierAt(0)->CollideHandler(next->transform());
    backend->Step();
    EXPECT_FALSE(next->GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(Squad().childCount(), 4);

    // A second after the pass the squad may pass again.
    RunUntil(passed + 1.05);
    // The refused contacts at 0.5 and 0.9 did not restart the second, which counts from the last
    // real pass. So this gate adds its one: 4 + 1 = 5.
    SoldierAt(0)->CollideHandler(later->transform());
    backend->Step();
    EXPECT_EQ(Squad().childCount(), 5);

    // A whole row can be closed at once.
    right->GetComponent<Door>()->IsTrigger();
    // The left gate is destroyed by now, so its entry in the row's list is empty and has to be
    // skipped.
    for (const Ref<BoxCollider>& c : right->GetComponent<Door>()->colliders)
        if (c) {
            EXPECT_FALSE(c->enabled());
        }
}

TEST_F(MissionGateTest, ASoldierRunningIntoAGateMeetsItThroughThePhysics) {
    SquadOf(1);
    NewGate(Operator::Add, 4, Vector3(0, 0, 3));
    // GoLive released the pointer after starting the run, so it is pressed again and held while
    // the squad runs to the gate.
    backend->PointerDown(Vector2(270, 300));
    RunUntil(Time::timeAsDouble() + 5.0);
    // 1 + 4 = 5 also shows that a contact through the physics counts once.
    EXPECT_EQ(Squad().childCount(), 5);
}

} // namespace
} // namespace zg::test
