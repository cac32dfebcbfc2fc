/*
 * Runs transforms in a live engine and checks world placement, aiming, child order, parenting and
 * the version number that goes with a world pose. Tests build small hierarchies, write through one
 * transform and read the result through another, mostly a child or a twin. The fixture has started
 * the engine before a test body runs. Destroyed objects stay in the hierarchy until
 * backend->Step() ends the frame, so the table tests look both before and after a step, and finish
 * each case with destroys and a step.
 */
#include "EngineFixture.h"

#include "engine/Math.h"

#include <functional>

using namespace zg;
using namespace zg::test;

namespace {

// Each component may be off by 1e-4 in absolute terms, which absorbs the rounding that a 90 degree
// turn leaves behind. Where a test is after exact agreement it uses EXPECT_EQ instead.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartEngine();
    }
};

TEST_F(TransformTest, WorldPlacementFollowsTheParentChain) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0}); // +z now points along +x
    parent->transform().SetLocalScale({2, 2, 2});
    // Passing false keeps the child's local values, so it takes on the parent's placement; the
    // default would keep its world placement instead.
    child->transform().SetParent(&parent->transform(), false);
    child->transform().SetLocalPosition({0, 0, 1});
    // Scale, then turn, then move: (0,0,1) doubles to (0,0,2), turns to (2,0,0) and lands at
    // (12,0,0) once the parent's position is added.
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().forward(), {1, 0, 0});

    // A world position is taken back through the parent: (10,4,0) less (10,0,0) is (0,4,0), the
    // turn about y leaves it alone, and halving gives (0,2,0).
    child->transform().SetPosition({10, 4, 0});
    ExpectNear(child->transform().localPosition(), {0, 2, 0});

    // Re-parenting keeps the world placement unless asked not to.
    child->transform().SetParent(nullptr);
    ExpectNear(child->transform().position(), {10, 4, 0});
    // The child was never scaled itself. The 2 came from its parent, so detaching has to carry it
    // over into the child's own scale.
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});
}

TEST_F(TransformTest, LookAtTurnsForwardTowardsThePointAndTranslateMovesAlongOwnAxes) {
    GameObject* o = GameObject::Create("O");
    o->transform().SetPosition({1, 0, 1});
    o->transform().LookAt({1, 0, 5});
    ExpectNear(o->transform().forward(), {0, 0, 1});
    // The way from (1,0,1) to (5,0,1) is (4,0,0), so forward becomes +x. That is a quarter turn
    // about y, which leaves up alone and takes right from +x to -z.
    o->transform().LookAt({5, 0, 1});
    ExpectNear(o->transform().forward(), {1, 0, 0});
    ExpectNear(o->transform().up(), {0, 1, 0});
    ExpectNear(o->transform().right(), {0, 0, -1});
    // Without a space the offset is along the object's own axes: 2 forward is now 2 along world x,
    // from 1 to 3. The same offset in world space below goes into z instead.
    o->transform().Translate({0, 0, 2});
    ExpectNear(o->transform().position(), {3, 0, 1});
    o->transform().Translate({0, 0, 2}, Space::World);
    ExpectNear(o->transform().position(), {3, 0, 3});
    // The direction here has no length, so the rotation from before must stay; turning it into a
    // unit vector would divide by zero.
    o->transform().LookAt({3, 0, 3}); // its own position: nothing to look at
    ExpectNear(o->transform().forward(), {1, 0, 0});
}

TEST_F(TransformTest, EulerAnglesRoundTripInDegrees) {
    // Angles come back between 0 and 360, hence 270 and 350 rather than -90 and -10. The triples
    // with three non-zero angles also catch the two conversions disagreeing about the order of the
    // axes.
    for (Vector3 e : {Vector3{0, 0, 0}, Vector3{30, 0, 0}, Vector3{0, 270, 0}, Vector3{10, 20, 30},
                      Vector3{350, 45, 5}}) {
        ExpectNear(Math::EulerAngles(Math::Euler(e)), e);
    }
}

TEST_F(TransformTest, SiblingIndexIsTheChildOrder) {
    GameObject* p = GameObject::Create("P");
    std::vector<GameObject*> kids;
    for (const char* n : {"a", "b", "c"}) {
        kids.push_back(GameObject::Create(n));
        kids.back()->transform().SetParent(&p->transform());
    }
    // Moving c to the front gives c, a, b, so a goes from index 0 to 1 without being touched
    // itself.
    kids[2]->transform().SetSiblingIndex(0);
    EXPECT_EQ(p->transform().GetChild(0)->gameObject().name, "c");
    EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 1);
    kids[2]->transform().SetAsLastSibling();
    EXPECT_EQ(p->transform().GetChild(2)->gameObject().name, "c");
    // Three children fill the indices 0 to 2; an index past the end gives null.
    EXPECT_EQ(p->transform().GetChild(3), nullptr);
}

// Each child's sibling index is its place in the list through every kind of
// change; destroys leave the list only at the end of the frame, all together.
TEST_F(TransformTest, SiblingIndicesFollowMovesReparentingAndManyDestroysInOneFrame) {
    // The vectors keep the order of creation, so kids[7] is the object named "7" wherever it
    // stands among its siblings by then.
    struct Family {
        Transform& p;
        Transform& q;
        std::vector<Transform*> kids;   // P's children "0".."9" as made
        std::vector<Transform*> others; // Q's children "a".."c"
    };
    struct Case {
        const char* what;
        std::function<void(Family&)> act;
        const char* before; // P's children right after, then Q's
        const char* after;  // the same after the frame
    };
    const Case cases[] = {
        {"moved to the front", [](Family& f) { f.kids[7]->SetSiblingIndex(0); }, "7012345689 abc",
         "7012345689 abc"},
        {"moved towards the back", [](Family& f) { f.kids[2]->SetSiblingIndex(8); }, "0134567829 abc",
         "0134567829 abc"},
        {"made last", [](Family& f) { f.kids[0]->SetAsLastSibling(); }, "1234567890 abc", "1234567890 abc"},
        {"moved to another parent", [](Family& f) { f.kids[4]->SetParent(&f.q); }, "012356789 abc4",
         "012356789 abc4"},
        {"several destroyed out of order",
         [](Family& f) {
             // The order is neither rising nor falling, so a removal that relied on indices from
             // before the first one would take out the wrong children.
             for (int k : {8, 1, 5, 0})
                 Destroy(&f.kids[static_cast<size_t>(k)]->gameObject());
         },
         "0123456789 abc", "234679 abc"},
        {"the last ones destroyed, as a gate takes them",
         [](Family& f) {
             for (int k : {9, 8, 7})
                 Destroy(&f.kids[static_cast<size_t>(k)]->gameObject());
         },
         "0123456789 abc", "0123456 abc"},
        {"destroyed under both parents, one with its own child",
         [](Family& f) {
             // The move shows at once, so 6 is missing from P's list before the frame ends. It
             // then hangs below 3, and both are destroyed: 6 goes with its parent and by its own
             // request, which must come to the same thing.
             f.kids[6]->SetParent(f.kids[3]);
             Destroy(&f.others[1]->gameObject());
             Destroy(&f.kids[3]->gameObject());
             Destroy(&f.kids[6]->gameObject());
         },
         "012345789 abc", "01245789 ac"},
        {"destroyed, then another moved away in the same frame",
         [](Family& f) {
             // 2 still holds its place until the frame ends while 5 leaves immediately, so the
             // later removal works on a list that has already shifted: 012346789, then 01346789.
             Destroy(&f.kids[2]->gameObject());
             f.kids[5]->SetParent(&f.q);
         },
         "012346789 abc5", "01346789 abc5"},
    };
    // Spells out the children by walking the list, and checks on the way that each child reports
    // the index it was found at. Both directions of the lookup are thus covered by one string
    // comparison.
    const auto names = [](const Transform& t) {
        std::string s;
        for (int i = 0; i < t.childCount(); ++i) {
            const Transform* c = t.GetChild(i);
            EXPECT_EQ(c->GetSiblingIndex(), i) << c->gameObject().name;
            s += c->gameObject().name;
        }
        return s;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Family f{GameObject::Create("P")->transform(), GameObject::Create("Q")->transform(), {}, {}};
        for (int i = 0; i < 10; ++i) {
            f.kids.push_back(&GameObject::Create(std::to_string(i))->transform());
            f.kids.back()->SetParent(&f.p);
        }
        for (const char* n : {"a", "b", "c"}) {
            f.others.push_back(&GameObject::Create(n)->transform());
            f.others.back()->SetParent(&f.q);
        }
        k.act(f);
        EXPECT_EQ(names(f.p) + " " + names(f.q), k.before);
        // The same expression is checked on both sides of this step, so a destroy that acts too
        // early fails above and one that acts too late fails below.
        backend->Step();
        EXPECT_EQ(names(f.p) + " " + names(f.q), k.after);
        Destroy(&f.p.gameObject());
        Destroy(&f.q.gameObject());
        backend->Step();
    }
}

// Programmer errors stop with a message that names the fix where checks are on;
// a build without checks ignores the cycle.
TEST_F(TransformTest, AParentCycleIsAProgrammerError) {
    GameObject* p = GameObject::Create("P");
    GameObject* kid = GameObject::Create("kid");
    kid->transform().SetParent(&p->transform());
#if ZG_CHECKS_ON
    // EXPECT_DEATH runs the call in a child process and matches the text against its error output,
    // so this process never holds the cycle.
    EXPECT_DEATH(p->transform().SetParent(&kid->transform()), "detach \"kid\" first");
#else
    p->transform().SetParent(&kid->transform());
    EXPECT_EQ(p->transform().parent(), nullptr);
#endif
}

// A reader keeps the version it saw with the pose it read. Whatever reaches the
// object's world pose changes the version, however the changes and reads
// interleave; what cannot reach it leaves the version alone.
// A write to a transform read since its last change works out its world pose
// at once: that must be the pose a later read of a dirty twin works out, bit
// for bit, and what hangs below it must follow.
TEST_F(TransformTest, WritesAfterAReadGiveTheBitsOfALaterReadAndMoveTheChildren) {
    // The placement fields count only where exists is true; a root ignores them.
    struct Parent {
        const char* what;
        bool exists;
        Vector3 at, euler, scale;
    };
    const Parent parents[] = {
        {"a root", false, {}, {}, {1, 1, 1}},
        {"under a container at the origin", true, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"under a placed, turned and scaled parent",
         true,
         {3.3f, -1.7f, 8.1f},
         {10, 37, -5},
         {1.5f, 0.7f, 2}},
    };
    for (const Parent& k : parents) {
        SCOPED_TRACE(k.what);
        // Builds O with a child C, below a parent P if the case has one. Two calls give two equal
        // hierarchies, so a difference between moved and twin can only come from the order of
        // reads and writes.
        const auto make = [&k]() -> Transform& {
            GameObject* o = GameObject::Create("O");
            if (k.exists) {
                Transform& p = GameObject::Create("P")->transform();
                p.SetPosition(k.at);
                p.SetEulerAngles(k.euler);
                p.SetLocalScale(k.scale);
                o->transform().SetParent(&p, false);
            }
            Transform& child = GameObject::Create("C")->transform();
            child.SetParent(&o->transform(), false);
            child.SetLocalPosition({0.25f, 1, -2});
            return o->transform();
        };
        Transform& moved = make();
        Transform& twin = make();
        for (int step = 0; step < 3; ++step) {
            const float f = static_cast<float>(step);
            (void)moved.localToWorldMatrix();
            (void)moved.GetChild(0)->localToWorldMatrix();
            // Taken after the reads above, so the version can only differ later because of the
            // writes that follow.
            const uint32_t childSeen = moved.GetChild(0)->poseVersion();
            const Vector3 p(1.1f * f, -0.3f, 2.9f + f);
            const Quaternion q = Math::Euler({5 * f, 40 + f, 0});
            moved.SetPosition(p);
            moved.SetRotation(q);
            twin.SetLocalPosition(twin.localPosition()); // dirty: its world pose waits for a read
            twin.SetPosition(p);
            twin.SetRotation(q);
            // ExpectNear would not do here, as its tolerance would hide the small differences
            // between the two ways of working out a pose that this test looks for.
            EXPECT_EQ(moved.position(), twin.position());
            EXPECT_EQ(moved.rotation(), twin.rotation());
            EXPECT_EQ(moved.localToWorldMatrix(), twin.localToWorldMatrix());
            EXPECT_EQ(moved.GetChild(0)->position(), twin.GetChild(0)->position());
            EXPECT_EQ(moved.GetChild(0)->localToWorldMatrix(), twin.GetChild(0)->localToWorldMatrix());
            // Nothing wrote to the child itself; its version has to change because the object
            // above it moved.
            EXPECT_NE(moved.GetChild(0)->poseVersion(), childSeen);
        }
        // The last step has f = 2, so x is 1.1 * 2 = 2.2 and z is 2.9 + 2 = 4.9. The position was
        // set in world space and so holds under each of the parents.
        ExpectNear(moved.position(), {2.2f, -0.3f, 4.9f});
    }
}

TEST_F(TransformTest, PoseVersionChangesWheneverTheWorldPoseMay) {
    // The first four hang below one another in this order and other stands apart. The version
    // watched is the one of self.
    struct Chain {
        Transform &grand, &parent, &self, &child, &other;
    };
    struct Case {
        const char* what;
        std::function<void(Chain&)> act;
        bool changes;
    };
    const Case cases[] = {
        {"its own position",
         [](Chain& c) {
             c.self.SetLocalPosition({1, 2, 3});
         },
         true},
        {"the grandparent turned",
         [](Chain& c) {
             c.grand.SetEulerAngles({0, 90, 0});
         },
         true},
        {"the parent scaled twice, nothing read between",
         [](Chain& c) {
             c.parent.SetLocalScale({2, 2, 2});
             c.parent.SetLocalScale({3, 3, 3});
         },
         true},
        {"moved itself, its parent read, then the grandparent moved",
         [](Chain& c) {
             // The read brings the parent up to date while self still has a change pending. The
             // grandparent's move must get through to self even so.
             c.self.SetLocalPosition({0, 1, 0});
             (void)c.parent.position();
             c.grand.SetLocalPosition({0, 0, 5});
         },
         true},
        {"the parent moved, read, then moved again",
         [](Chain& c) {
             // Reading self between the moves makes it current again, so the second move has to
             // mark it anew.
             c.parent.SetLocalPosition({1, 0, 0});
             (void)c.self.position();
             c.parent.SetLocalPosition({2, 0, 0});
         },
         true},
        {"moved under another parent", [](Chain& c) { c.self.SetParent(&c.other, false); }, true},
        {"only read", [](Chain& c) { (void)c.child.position(), (void)c.grand.rotation(); }, false},
        {"its child moved",
         [](Chain& c) {
             // Changes travel down the chain only: what happens to a child does not alter the pose
             // of its parent.
             c.child.SetLocalPosition({4, 0, 0});
         },
         false},
        {"another object moved",
         [](Chain& c) {
             c.other.SetPosition({0, 7, 0});
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GameObject* objs[5];
        for (GameObject*& o : objs)
            o = GameObject::Create("T");
        Chain c{objs[0]->transform(), objs[1]->transform(), objs[2]->transform(), objs[3]->transform(),
                objs[4]->transform()};
        c.parent.SetParent(&c.grand, false);
        c.self.SetParent(&c.parent, false);
        c.child.SetParent(&c.self, false);
        c.grand.SetLocalPosition({1, 1, 1});
        c.other.SetLocalPosition({-3, 0, 0});
        // The version is taken before the pose is first read, so in the cases that expect no
        // change these reads must leave it alone as well.
        const uint32_t seen = c.self.poseVersion();
        const Vector3 position = c.self.position();
        const Quaternion rotation = c.self.rotation();
        const Vector3 scale = c.self.lossyScale();
        k.act(c);
        // Only inequality counts; nothing here relies on the version growing or on how far it
        // moves.
        EXPECT_EQ(c.self.poseVersion() != seen, k.changes);
        // An unchanged version is a promise that a pose kept from earlier still holds, so the pose
        // itself is compared too.
        if (!k.changes) {
            EXPECT_EQ(c.self.position(), position);
            EXPECT_EQ(c.self.rotation(), rotation);
            EXPECT_EQ(c.self.lossyScale(), scale);
        }
        for (GameObject* o : objs)
            Destroy(o);
        backend->Step();
    }
}

} // namespace
