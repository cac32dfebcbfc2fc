#include "EngineFixture.h"

#include "engine/Math.h"

using namespace zg;
using namespace zg::test;

namespace {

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
    child->transform().SetParent(&parent->transform(), false);
    child->transform().SetLocalPosition({0, 0, 1});
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().forward(), {1, 0, 0});

    child->transform().SetPosition({10, 4, 0});
    ExpectNear(child->transform().localPosition(), {0, 2, 0});

    // Re-parenting keeps the world placement unless asked not to.
    child->transform().SetParent(nullptr);
    ExpectNear(child->transform().position(), {10, 4, 0});
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});
}

TEST_F(TransformTest, LookAtTurnsForwardTowardsThePointAndTranslateMovesAlongOwnAxes) {
    GameObject* o = GameObject::Create("O");
    o->transform().SetPosition({1, 0, 1});
    o->transform().LookAt({1, 0, 5});
    ExpectNear(o->transform().forward(), {0, 0, 1});
    o->transform().LookAt({5, 0, 1});
    ExpectNear(o->transform().forward(), {1, 0, 0});
    ExpectNear(o->transform().up(), {0, 1, 0});
    ExpectNear(o->transform().right(), {0, 0, -1});
    o->transform().Translate({0, 0, 2});
    ExpectNear(o->transform().position(), {3, 0, 1});
    o->transform().Translate({0, 0, 2}, Space::World);
    ExpectNear(o->transform().position(), {3, 0, 3});
    o->transform().LookAt({3, 0, 3}); // its own position: nothing to look at
    ExpectNear(o->transform().forward(), {1, 0, 0});
}

TEST_F(TransformTest, EulerAnglesRoundTripInDegrees) {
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
    kids[2]->transform().SetSiblingIndex(0);
    EXPECT_EQ(p->transform().GetChild(0)->gameObject().name, "c");
    EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 1);
    kids[2]->transform().SetAsLastSibling();
    EXPECT_EQ(p->transform().GetChild(2)->gameObject().name, "c");
    EXPECT_EQ(p->transform().GetChild(3), nullptr);
}

// Programmer errors stop with a message that names the fix where checks are on;
// a build without checks ignores the cycle.
TEST_F(TransformTest, AParentCycleIsAProgrammerError) {
    GameObject* p = GameObject::Create("P");
    GameObject* kid = GameObject::Create("kid");
    kid->transform().SetParent(&p->transform());
#if ZG_CHECKS_ON
    EXPECT_DEATH(p->transform().SetParent(&kid->transform()), "detach \"kid\" first");
#else
    p->transform().SetParent(&kid->transform());
    EXPECT_EQ(p->transform().parent(), nullptr);
#endif
}

} // namespace
