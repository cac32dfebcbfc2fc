/*
 * Checks triggers, collisions, rigid bodies and ray casts by building small scenes and reading
 * what the engine reports. Objects from Make() carry a ContactLog that writes contacts into the
 * shared journal; Fixed() runs frames until the physics has stepped, and Take() returns and
 * empties the journal. StartEngine() has to come first, because the helpers create objects in the
 * running engine and Fixed() waits on the StepCounter added there. For large crowds the expected
 * lines are worked out pair by pair from positions the test keeps itself.
 */
#include "EngineFixture.h"

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Project.h"
#include "engine/Scene.h"
#include "engine/internal/EngineCore.h"
#include "engine/internal/Reflection.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>

using namespace zg;
using namespace zg::test;
using Lines = std::vector<std::string>;

namespace {

// Writes every contact it receives into the journal: "<self> trigger <other>".
class ContactLog : public MonoBehaviour {
public:
    // Runs after the line is written, so a test can destroy or disable things in the middle of
    // event delivery and still see the event that caused it.
    std::function<void(GameObject& other)> onContact;
    void OnTriggerEnter(Collider& other) override {
        Journal().push_back(name() + " trigger " + other.name());
        if (onContact) onContact(other.gameObject());
    }
    void OnCollisionEnter(Collision& c) override {
        Journal().push_back(name() + " collision " + c.gameObject().name);
        if (onContact) onContact(c.gameObject());
    }
};

class StepCounter : public MonoBehaviour {
public:
    // Shared by all instances and not tied to an engine, so StartEngine() resets it; Fixed() reads
    // it to see how far physics has come.
    static inline int steps = 0;
    // Lets a test act inside FixedUpdate, before the contacts of the same step are raised.
    std::function<void()> onFixed;
    void FixedUpdate() override {
        ++steps;
        if (onFixed) onFixed();
    }
};

class PhysicsTest : public EngineTest {
protected:
    // Takes the place of the base version for these tests. The Clock object has neither collider
    // nor ContactLog, so it adds nothing to the journal.
    void StartEngine() {
        EngineTest::StartEngine();
        StepCounter::steps = 0;
        counter = GameObject::Create("Clock")->AddComponent<StepCounter>();
    }
    // Runs frames until n more fixed steps have happened.
    void Fixed(int n = 1) {
        // Counts steps and not frames, since a frame may run no fixed step. The loop can end only
        // while the Clock object is alive and active.
        const int target = StepCounter::steps + n;
        while (StepCounter::steps < target)
            backend->Step();
    }
    // The position is set before a test adds colliders, so they begin where the test wants them
    // and not at the origin.
    GameObject* Make(const std::string& name, Vector3 position, const std::string& layer = "Default") {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(position);
        o->SetLayer(LayerMask::NameToLayer(layer));
        o->AddComponent<ContactLog>();
        return o;
    }
    // size is the full edge length: a box of size 1 reaches 0.5 to either side of its centre.
    BoxCollider* Box(GameObject* o, Vector3 size = {1, 1, 1}, bool trigger = false) {
        BoxCollider* b = o->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    SphereCollider* Sphere(GameObject* o, float radius = 0.5f, bool trigger = false) {
        SphereCollider* s = o->AddComponent<SphereCollider>();
        s->radius = radius;
        s->isTrigger = trigger;
        return s;
    }
    // Gravity is off unless asked for, so a body that is not kinematic also stays where it was
    // put.
    Rigidbody* Body(GameObject* o, bool kinematic, bool gravity = false) {
        Rigidbody* rb = o->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->useGravity = gravity;
        return rb;
    }

    // Gives tests access to onFixed; null until StartEngine() has run.
    StepCounter* counter = nullptr;
};

TEST_F(PhysicsTest, TriggerEntersOncePerContactStart) {
    StartEngine();
    GameObject* bullet = Make("bullet", {-3, 0, 0});
    Sphere(bullet, 0.5f, true);
    Body(bullet, true);
    GameObject* wall = Make("wall", {0, 0, 0});
    BoxCollider* wallBox = Box(wall);
    // The bullet's edge is at -2.5 and the wall's face at -0.5, so this step finds no contact and
    // gives a clean start.
    Fixed();
    EXPECT_EQ(Take(), Lines{});

    bullet->transform().SetPosition({-0.9f, 0, 0}); // overlaps by 0.1
    Fixed();
    EXPECT_EQ(Take(), (Lines{"bullet trigger wall", "wall trigger bullet"})) << "registration order";
    bullet->transform().SetPosition({-0.7f, 0, 0});
    // Moved deeper but never apart, so these three steps continue the contact that already began.
    Fixed(3);
    EXPECT_EQ(Take(), Lines{}) << "staying in contact raises nothing";

    bullet->transform().SetPosition({-1.2f, 0, 0}); // 0.2 apart
    // This step has to see the two apart. Without it the next move would look like the same
    // contact going on.
    Fixed();
    bullet->transform().SetPosition({-0.9f, 0, 0});
    Fixed();
    EXPECT_EQ(Take(), (Lines{"bullet trigger wall", "wall trigger bullet"}))
        << "separated, then touching again";

    wallBox->SetEnabled(false);
    Fixed();
    EXPECT_EQ(Take(), Lines{}) << "a disabled collider has no contacts";
    wallBox->SetEnabled(true);
    Fixed();
    EXPECT_EQ(Take(), (Lines{"bullet trigger wall", "wall trigger bullet"}))
        << "enabled again: a new contact";

    wall->SetActive(false);
    // Steps once while the wall is inactive, so that the contact ends and can begin anew.
    Fixed();
    wall->SetActive(true);
    Fixed();
    EXPECT_EQ(Take(), (Lines{"bullet trigger wall", "wall trigger bullet"}));
}

// The driver and tests reach "enabled" by name, the game through SetEnabled:
// both are the one switch that decides whether the collider takes contacts.
TEST_F(PhysicsTest, AColliderEnabledFieldIsTheSwitchThatDecidesItsContacts) {
    StartEngine();
    GameObject* squad = Make("squad", {-0.9f, 0, 0}); // overlaps the gate by 0.1
    Sphere(squad, 0.5f, true);
    Body(squad, true);
    GameObject* gate = Make("gate", {0, 0, 0});
    BoxCollider* box = Box(gate);
    // byName returns a value, so it uses EXPECT; setByName returns nothing, which is what ASSERT
    // needs inside a lambda.
    const auto byName = [box] {
        Json value;
        std::string error;
        EXPECT_TRUE(Reflection::Get(*box, "enabled", value, error)) << error;
        return value;
    };
    const auto setByName = [box](bool on) {
        std::string error;
        ASSERT_TRUE(Reflection::Set(*box, "enabled", on, error)) << error;
    };

    setByName(false);
    EXPECT_FALSE(box->enabled());
    Fixed();
    EXPECT_EQ(Take(), Lines{}) << "switched off by name before the contact began: none";
    setByName(true);
    Fixed();
    EXPECT_EQ(Take(), (Lines{"squad trigger gate", "gate trigger squad"})) << "on again: the contact begins";

    box->SetEnabled(false);
    EXPECT_EQ(byName(), false) << "the game's own switch is what the field reads";
    std::string error;
    // Writes the size the box already has, so any change seen afterwards comes from the act of
    // setting a field.
    ASSERT_TRUE(Reflection::Set(*box, "size", Json::array({1, 1, 1}), error)) << error;
    EXPECT_FALSE(box->enabled()) << "setting another field leaves the switch alone";
    Fixed();
    EXPECT_EQ(Take(), Lines{});

    gate->SetActive(false);
    box->SetEnabled(true);
    EXPECT_EQ(byName(), true) << "on an inactive object too";
    // Set while the object is inactive, so activation below must not turn the collider back on.
    setByName(false);
    gate->SetActive(true);
    Fixed();
    EXPECT_EQ(Take(), Lines{}) << "switched off by name while inactive: it stays out when activated";
}

// One step with two colliders overlapping by 0.1: which event, if any, each side gets.
TEST_F(PhysicsTest, PairRulesFollowBodiesTriggersLayersAndActivation) {
    // A pair needs a body on at least one side, layers that collide, and both colliders active and
    // enabled. One trigger among the two is enough to make the event a trigger for both.
    struct Case {
        const char* what;
        bool bodyA, bodyB, triggerA, triggerB;
        const char* layerA;
        const char* layerB;
        bool disableB, deactivateB;
        const char* expected; // "", "trigger" or "collision"
    };
    const Case cases[] = {
        {"solid pair, body on one side", true, false, false, false, "Default", "Default", false, false,
         "collision"},
        {"solid pair, bodies on both", true, true, false, false, "Default", "Default", false, false,
         "collision"},
        {"one trigger", false, true, false, true, "Default", "Default", false, false, "trigger"},
        {"both triggers", true, false, true, true, "Default", "Default", false, false, "trigger"},
        {"no body", false, false, true, false, "Default", "Default", false, false, ""},
        {"layers that ignore each other", true, true, true, false, "Soldier", "Soldier", false, false, ""},
        {"the same pair the other way round", true, false, false, false, "Bullet", "Soldier", false, false,
         ""},
        {"layers that collide", true, false, true, false, "Bullet", "Zombie", false, false, "trigger"},
        {"disabled collider", true, false, true, false, "Default", "Default", true, false, ""},
        {"inactive object", true, false, true, false, "Default", "Default", false, true, ""},
    };
    StartEngine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* a = Make("a", {0, 0, 0}, c.layerA);
        Box(a, {1, 1, 1}, c.triggerA);
        // Kinematic bodies keep the case still: only the contact is under test.
        if (c.bodyA) Body(a, true);
        // Unit boxes with centres 0.9 apart overlap by 0.1.
        GameObject* b = Make("b", {0.9f, 0, 0}, c.layerB);
        BoxCollider* bb = Box(b, {1, 1, 1}, c.triggerB);
        if (c.bodyB) Body(b, true);
        if (c.disableB) bb->SetEnabled(false);
        if (c.deactivateB) b->SetActive(false);
        Fixed();
        const std::string kind = c.expected;
        // The side created first gets its event first, so a's line leads whichever side holds the
        // body or the trigger.
        EXPECT_EQ(Take(), kind.empty() ? Lines{} : (Lines{"a " + kind + " b", "b " + kind + " a"}));
        Destroy(a);
        Destroy(b);
        // Destroy takes effect when the frame ends. Running a step and dropping its lines clears
        // the spot, since the next case builds its pair in the same place.
        Fixed();
        Take();
    }
}

// Exact shapes, not bounds: each case is just touching or just apart.
TEST_F(PhysicsTest, ShapesTouchOnlyWhereTheirSurfacesMeet) {
    // b is placed relative to a, which stays at the origin. The gaps are around 0.05, so a test by
    // bounding boxes would give wrong answers in several cases.
    enum Kind { BoxK, SphereK, CapsuleK };
    struct Case {
        const char* what;
        Kind a;
        Kind b;
        Vector3 bPosition;
        Vector3 bEuler;
        bool touch;
    };
    // A unit box turned 45 degrees reaches half its diagonal, about 0.707, so its corner meets the
    // other box's face at a centre distance of 1.207. The two cases use 1.257 and 1.157.
    const float root2 = std::sqrt(2.f);
    // In the first case the box corner is at (0.4, 0.4), 0.566 from the sphere's centre and so
    // outside its radius of 0.5. For the lying capsule the end of the axis is at x = 0.5: a sphere
    // at (1, 0.9) is 1.03 away and one at (0.9, 0.9) is 0.985, against radii that add up to 1.
    const Case cases[] = {
        {"sphere near a box corner, bounds overlap", SphereK, BoxK, {0.9f, 0.9f, 0}, {0, 0, 0}, false},
        {"sphere at a box face", SphereK, BoxK, {0.95f, 0, 0}, {0, 0, 0}, true},
        {"box turned 45 degrees, corner short of the other",
         BoxK,
         BoxK,
         {0.5f + 0.5f * root2 + 0.05f, 0, 0},
         {0, 0, 45},
         false},
        {"box turned 45 degrees, corner inside the other",
         BoxK,
         BoxK,
         {0.5f + 0.5f * root2 - 0.05f, 0, 0},
         {0, 0, 45},
         true},
        {"capsule cap near a box edge", CapsuleK, BoxK, {0.9f, 1.4f, 0}, {0, 0, 0}, false},
        {"capsule end cap into a box", CapsuleK, BoxK, {0, 1.45f, 0}, {0, 0, 0}, true},
        {"lying capsule, sphere past its end", CapsuleK, SphereK, {1.f, 0.9f, 0}, {0, 0, 0}, false},
        {"lying capsule, sphere on its end", CapsuleK, SphereK, {0.9f, 0.9f, 0}, {0, 0, 0}, true},
        {"crossed capsules just apart", CapsuleK, CapsuleK, {0, 0, 1.05f}, {0, 0, 90}, false},
        {"crossed capsules just touching", CapsuleK, CapsuleK, {0, 0, 0.95f}, {0, 0, 90}, true},
    };
    StartEngine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* objs[2] = {Make("a", {0, 0, 0}), Make("b", c.bPosition)};
        objs[1]->transform().SetEulerAngles(c.bEuler);
        // Lays the capsule along x for the sphere cases. The crossed capsules need a upright,
        // since there b is the one that is turned.
        if (c.a == CapsuleK && c.b == SphereK) objs[0]->transform().SetEulerAngles({0, 0, 90});
        const Kind kinds[2] = {c.a, c.b};
        for (int i = 0; i < 2; ++i) {
            if (kinds[i] == BoxK) Box(objs[i], {1, 1, 1}, true);
            if (kinds[i] == SphereK) Sphere(objs[i], 0.5f, true);
            if (kinds[i] == CapsuleK) {
                CapsuleCollider* cap = objs[i]->AddComponent<CapsuleCollider>();
                cap->radius = 0.5f;
                // The height includes the caps, so with radius 0.5 the axis runs from -0.5 to 0.5
                // and the tips lie at 1 and -1.
                cap->height = 2.f;
                cap->isTrigger = true;
            }
        }
        // One body is enough for the pair to be considered, and being kinematic it is not moved by
        // the step.
        Body(objs[0], true);
        Fixed();
        // A contact gives two lines, one for each side.
        EXPECT_EQ(Take().size(), c.touch ? 2u : 0u);
        Destroy(objs[0]);
        Destroy(objs[1]);
        Fixed();
        Take();
    }
}

// Enough colliders for the sweep to cut the field into strips, with two long
// bars crossing many of them: every touching pair once, none missed, against
// a brute-force count.
TEST_F(PhysicsTest, CrowdContactsMatchAPairByPairCheck) {
    StartEngine();
    // A fixed seed gives the same field on each run, so a failure can be repeated.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> place(0.f, 30.f);
    struct Ball {
        GameObject* obj;
        // The test's own copy of the position, so the expected pairs do not depend on what the
        // engine stores.
        Vector3 p;
    };
    std::vector<Ball> balls;
    for (int i = 0; i < 300; ++i) {
        const Vector3 p(place(rng), 0, place(rng));
        GameObject* o = Make("s" + std::to_string(i), p);
        Sphere(o, 0.5f, true);
        Body(o, true);
        balls.push_back({o, p});
    }
    struct Bar {
        const char* name;
        Vector3 center, size;
    };
    // The bars cross near the middle: barX covers z from 14.9 to 15.5 and barZ covers x from 15 to
    // 15.6. Their pair is therefore expected without a calculation.
    const Bar bars[2] = {{"barX", {15, 0, 15.2f}, {30, 1, 0.6f}}, {"barZ", {15.3f, 0, 15}, {0.6f, 1, 30}}};
    for (const Bar& b : bars) {
        GameObject* o = Make(b.name, b.center);
        Box(o, b.size, true);
        Body(o, true);
    }
    // Sorted event lines for every pair touching now.
    const auto expected = [&] {
        // A set, so the lines come out sorted, ready to compare with the sorted journal.
        std::set<std::string> lines;
        const auto pair = [&](const std::string& a, const std::string& b) {
            lines.insert(a + " trigger " + b);
            lines.insert(b + " trigger " + a);
        };
        for (size_t i = 0; i < balls.size(); ++i) {
            for (size_t j = i + 1; j < balls.size(); ++j)
                if (glm::distance(balls[i].p, balls[j].p) <= 1.f)
                    pair(balls[i].obj->name, balls[j].obj->name);
            for (const Bar& b : bars) {
                // Clamping the ball's centre to the bar's extent gives the nearest point of the
                // bar. The two touch when that point is within the ball's radius of 0.5.
                const Vector3 nearest =
                    glm::clamp(balls[i].p, b.center - b.size * 0.5f, b.center + b.size * 0.5f);
                if (glm::distance(nearest, balls[i].p) <= 0.5f) pair(balls[i].obj->name, b.name);
            }
        }
        pair("barX", "barZ");
        return lines;
    };
    const auto received = [&] {
        Lines got = Take();
        std::sort(got.begin(), got.end());
        return got; // a pair raised twice shows as a duplicate line
    };
    Fixed();
    const std::set<std::string> before = expected();
    // Guards the test itself: with few contacts the comparison below would prove little.
    EXPECT_GT(before.size(), 100u);
    EXPECT_EQ(received(), Lines(before.begin(), before.end()));

    // Everyone moves a little: only the contacts that begin now are raised.
    std::uniform_real_distribution<float> nudge(-0.4f, 0.4f);
    for (Ball& b : balls) {
        // The copy and the transform have to move together, or expected() would describe another
        // field than the engine's.
        b.p += Vector3(nudge(rng), 0, nudge(rng));
        b.obj->transform().SetPosition(b.p);
    }
    Fixed();
    // Pairs that touch now and did not before. Contacts that ended raise nothing and are left out,
    // and walking a sorted set leaves this list sorted too.
    Lines begun;
    for (const std::string& line : expected())
        if (!before.count(line)) begun.push_back(line);
    EXPECT_GT(begun.size(), 20u);
    EXPECT_EQ(received(), begun);
}

// A few bodies among hundreds of colliders without one, as soldiers and their
// bullets stand before a crowd of zombies: each body, small or as long as the
// crowd, meets exactly what it touches, two bodies that touch meet once, and
// two colliders without a body never do.
TEST_F(PhysicsTest, FewBodiesInACrowdMeetExactlyWhatTheyTouch) {
    // The bodies sit in a list of their own because expected() starts from them: pairs within the
    // crowd are never looked at, so an event between two crowd members would show up as a surplus
    // line.
    StartEngine();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> place(0.f, 30.f);
    struct Thing {
        GameObject* obj;
        Vector3 p;
        float radius; // 0 for the bar
    };
    std::vector<Thing> crowd, bodies;
    for (int i = 0; i < 300; ++i) {
        const Vector3 p(place(rng), 0, place(rng));
        GameObject* o = Make("c" + std::to_string(i), p);
        Sphere(o, 0.5f, true);
        crowd.push_back({o, p, 0.5f});
    }
    // b0 stands at x = 10 and b1 at 10.6. At 0.6 apart with radii that add up to 1 they always
    // touch, whatever the random places are.
    for (int i = 0; i < 5; ++i) {
        // The first two overlap each other.
        const Vector3 p = i < 2 ? Vector3(10.f + 0.6f * static_cast<float>(i), 0, 10.f)
                                : Vector3(place(rng), 0, place(rng));
        GameObject* o = Make("b" + std::to_string(i), p);
        Sphere(o, 0.5f, true);
        Body(o, true);
        bodies.push_back({o, p, 0.5f});
    }
    // The bar spans the whole width of the field and covers z from 19.8 to 20.4, so it meets
    // members of the crowd along its full length.
    const Vector3 barCenter(15, 0, 20.1f), barSize(30, 1, 0.6f);
    GameObject* bar = Make("bar", barCenter);
    Box(bar, barSize, true);
    Body(bar, true);
    const auto touches = [&](const Thing& a, const Thing& b) {
        return glm::distance(a.p, b.p) <= a.radius + b.radius;
    };
    const auto expected = [&] {
        std::set<std::string> lines;
        const auto pair = [&](const std::string& a, const std::string& b) {
            lines.insert(a + " trigger " + b);
            lines.insert(b + " trigger " + a);
        };
        for (size_t i = 0; i < bodies.size(); ++i) {
            for (const Thing& c : crowd)
                if (touches(bodies[i], c)) pair(bodies[i].obj->name, c.obj->name);
            for (size_t j = i + 1; j < bodies.size(); ++j)
                if (touches(bodies[i], bodies[j])) pair(bodies[i].obj->name, bodies[j].obj->name);
        }
        // The bar has a body, so it is checked against the crowd and the other bodies alike.
        for (const std::vector<Thing>* group : {&crowd, &bodies})
            for (const Thing& t : *group) {
                const Vector3 nearest =
                    glm::clamp(t.p, barCenter - barSize * 0.5f, barCenter + barSize * 0.5f);
                if (glm::distance(nearest, t.p) <= t.radius) pair(t.obj->name, "bar");
            }
        return lines;
    };
    const auto received = [&] {
        Lines got = Take();
        std::sort(got.begin(), got.end());
        return got;
    };
    Fixed();
    const std::set<std::string> before = expected();
    // The pair placed by hand must be among the expected lines, so that a meeting of two bodies is
    // really covered.
    EXPECT_TRUE(before.count("b0 trigger b1"));
    EXPECT_GT(before.size(), 20u);
    EXPECT_EQ(received(), Lines(before.begin(), before.end()));

    // The bodies move on: only the contacts that begin now are raised.
    for (Thing& b : bodies) {
        // All five move by the same amount, so b0 and b1 stay in contact and raise nothing new.
        // The bar does not move, which is why barCenter can stay constant.
        b.p += Vector3(3, 0, 1.5f);
        b.obj->transform().SetPosition(b.p);
    }
    Fixed();
    Lines begun;
    for (const std::string& line : expected())
        if (!before.count(line)) begun.push_back(line);
    EXPECT_FALSE(begun.empty());
    EXPECT_EQ(received(), begun);
}

// A squad packed closer than its colliders are wide, on a layer that does not
// meet itself, with zombies, road pieces and plain colliders among it: the
// sweep then goes layer by layer, and must still find every pair the layers
// and bodies allow, and only those.
TEST_F(PhysicsTest, ADenseCrowdOfLayersFindsExactlyThePairsTheLayersAllow) {
    // Compares the step with a check of all pairs that asks three questions: does either side have
    // a body, do the layers collide, and do the spheres reach each other.
    StartEngine();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> place(0.f, 8.f);
    struct Ball {
        GameObject* obj;
        Vector3 p;
        float r;
        int layer;
        bool body;
    };
    std::vector<Ball> balls;
    const auto add = [&](const std::string& name, Vector3 p, float r, const char* layer, bool body) {
        GameObject* o = Make(name, p, layer);
        Sphere(o, r, true);
        if (body) Body(o, true);
        // Keeps the layer as the number the object reports, the form LayersCollide() takes.
        balls.push_back({o, p, r, o->layer(), body});
    };
    // A grid of 20 by 20, 0.4 apart, with radius 0.3: neighbours overlap, even diagonal ones at
    // 0.566. Soldiers ignore their own layer, so none of these overlaps may raise an event.
    for (int i = 0; i < 400; ++i)
        add("soldier" + std::to_string(i),
            Vector3(0.4f * static_cast<float>(i % 20), 0, 0.4f * static_cast<float>(i / 20)), 0.3f, "Soldier",
            true);
    for (int i = 0; i < 40; ++i)
        add("zombie" + std::to_string(i), Vector3(place(rng), 0, place(rng)), 0.35f, "Zombie", true);
    for (int i = 0; i < 20; ++i)
        add("road" + std::to_string(i), Vector3(place(rng), 0, place(rng)), 0.5f, "Road", false);
    // Every second one gets a body, so this layer holds colliders with and without one.
    for (int i = 0; i < 20; ++i)
        add("plain" + std::to_string(i), Vector3(place(rng), 0, place(rng)), 0.2f, "Default", i % 2 == 0);
    // The layer rules come from the project and are not repeated here, so the test follows the
    // table if that changes.
    const Project& project = Project::Current();
    const auto expected = [&] {
        std::set<std::string> lines;
        for (size_t i = 0; i < balls.size(); ++i)
            for (size_t j = i + 1; j < balls.size(); ++j) {
                const Ball& a = balls[i];
                const Ball& b = balls[j];
                // The radii differ by kind, so the reach is their sum: 0.65 for a soldier and a
                // zombie.
                if ((a.body || b.body) && project.LayersCollide(a.layer, b.layer) &&
                    glm::distance(a.p, b.p) <= a.r + b.r) {
                    lines.insert(a.obj->name + " trigger " + b.obj->name);
                    lines.insert(b.obj->name + " trigger " + a.obj->name);
                }
            }
        return lines;
    };
    const auto received = [&] {
        Lines got = Take();
        std::sort(got.begin(), got.end());
        return got;
    };
    Fixed();
    const std::set<std::string> before = expected();
    EXPECT_GT(before.size(), 100u);
    EXPECT_EQ(received(), Lines(before.begin(), before.end()));

    std::uniform_real_distribution<float> nudge(-0.3f, 0.3f);
    // Colliders without a body are moved as well, so the step has to notice those too.
    for (Ball& b : balls) {
        b.p += Vector3(nudge(rng), 0, nudge(rng));
        b.obj->transform().SetPosition(b.p);
    }
    Fixed();
    Lines begun;
    for (const std::string& line : expected())
        if (!before.count(line)) begun.push_back(line);
    EXPECT_GT(begun.size(), 20u);
    EXPECT_EQ(received(), begun);
}

// A collider that changes while its object stands still, or that moves only
// through an ancestor, is taken where and as it is now: a ray cast sees it at
// once, and the next step raises the contact that begins. Each case starts
// apart from the probe (or on a layer the probe ignores) and ends touching it.
TEST_F(PhysicsTest, CollidersAreTakenAsTheyAreNowWhateverChanged) {
    // The parts of one case. target carries the box and hangs below holder; other is a second
    // parent it can be moved to.
    struct Stage {
        GameObject *probe, *holder, *other, *target;
        BoxCollider* box;
    };
    struct Case {
        const char* what;
        // setup may be empty and prepares a state without contact; change is the single step under
        // test.
        std::function<void(Stage&)> setup, change;
        const char* kind; // of the event that begins
        bool rayTells;    // whether a ray can see the change
    };
    // The probe's surface is at x = 0.5 and the box starts with its face at 1.5. Most changes
    // bring that face to 0.3: a shift of -1.2 gives 2 - 1.2 - 0.5, and a width of 3.4 gives 2 -
    // 1.7. In the case that stops being a trigger the face is at 0.505, a gap at which only a
    // solid pair is reported.
    const Case cases[] = {
        {"its parent moved", nullptr,
         [](Stage& s) {
             s.holder->transform().SetPosition({-1.2f, 0, 0});
         },
         "trigger", true},
        {"its size grew", nullptr,
         [](Stage& s) {
             s.box->size = {3.4f, 1, 1};
         },
         "trigger", true},
        {"its centre moved", nullptr,
         [](Stage& s) {
             s.box->center = {-1.2f, 0, 0};
         },
         "trigger", true},
        {"it turned in place",
         [](Stage& s) {
             s.box->size = {3.4f, 1, 1};
             s.target->transform().SetEulerAngles({0, 0, 90});
         },
         [](Stage& s) {
             s.target->transform().SetEulerAngles({0, 0, 0});
         },
         "trigger", true},
        {"it scaled in place", nullptr,
         [](Stage& s) {
             s.target->transform().SetLocalScale({3.4f, 1, 1});
         },
         "trigger", true},
        {"it moved to another parent", nullptr,
         [](Stage& s) { s.target->transform().SetParent(&s.other->transform(), false); }, "trigger", true},
        {"its object's layer now meets the probe's",
         [](Stage& s) {
             s.target->SetLayer(LayerMask::NameToLayer("Soldier"));
             s.box->center = {-1.2f, 0, 0};
         },
         [](Stage& s) { s.target->SetLayer(LayerMask::NameToLayer("Zombie")); }, "trigger", true},
        {"it stopped being a trigger, 0.005 from a solid probe",
         [](Stage& s) {
             s.probe->GetComponent<SphereCollider>()->isTrigger = false;
             s.box->center = {-0.995f, 0, 0};
         },
         [](Stage& s) { s.box->isTrigger = false; }, "collision", false},
        {"it got a body, against a probe without one",
         [](Stage& s) {
             s.probe->GetComponent<Rigidbody>()->SetEnabled(false);
             s.box->center = {-1.2f, 0, 0};
         },
         [](Stage& s) { s.target->AddComponent<Rigidbody>()->isKinematic = true; }, "trigger", false},
    };
    StartEngine();
    // The ray starts inside the probe, and the mask limits it to the target's layer.
    const int zombies = LayerMask::GetMask({"Zombie"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage s;
        s.probe = Make("probe", {0, 0, 0}, "Bullet");
        Sphere(s.probe, 0.5f, true);
        Body(s.probe, true);
        s.holder = Make("holder", {0, 0, 0});
        // Moving target below this object keeps its local x of 2, so it lands at 0.8 and its face
        // at 0.3.
        s.other = Make("other", {-1.2f, 0, 0});
        s.target = Make("target", {2, 0, 0}, "Zombie");
        s.target->transform().SetParent(&s.holder->transform());
        s.box = Box(s.target, {1, 1, 1}, true);
        if (c.setup) c.setup(s);
        // Lets the setup settle. The check after it proves that the contact seen later comes from
        // the change alone.
        Fixed(2);
        ASSERT_EQ(Take(), Lines{});
        RaycastHit hit;
        const Ray ray({0, 0, 0}, {1, 0, 0});
        // The ray reaches 0.55: short of the box at 1.5 and past its face at 0.3. In the last two
        // cases the box does not move, so a ray would see the same before and after.
        if (c.rayTells) {
            EXPECT_FALSE(Physics::Raycast(ray, hit, 0.55f, zombies)) << "before the change";
        }

        c.change(s);
        if (c.rayTells) {
            EXPECT_TRUE(Physics::Raycast(ray, hit, 0.55f, zombies)) << "at once, without a step";
            EXPECT_EQ(hit.collider, s.box);
        }
        Fixed();
        const std::string kind = c.kind;
        EXPECT_EQ(Take(), (Lines{"probe " + kind + " target", "target " + kind + " probe"}));
        // target is not in this list because it goes with its parent, holder or other.
        for (GameObject* o : {s.probe, s.holder, s.other})
            Destroy(o);
        Fixed();
        Take();
    }
}

TEST_F(PhysicsTest, BodyFallsOntoTheGroundAndRestsInOneContact) {
    StartEngine();
    // The ground's top is at y = 0, so a unit crate comes to rest with its centre at 0.5.
    GameObject* ground = Make("ground", {0, -0.5f, 0});
    Box(ground, {20, 1, 20});
    GameObject* crate = Make("crate", {0, 3, 0});
    Box(crate);
    Rigidbody* rb = Body(crate, false, true);
    GameObject* floating = Make("floating", {5, 3, 0});
    Box(floating);
    Rigidbody* still = Body(floating, false, false);
    GameObject* lift = Make("lift", {-5, 3, 0});
    Box(lift);
    // Gravity is switched on, but the body is kinematic and must stay where it is all the same.
    Body(lift, true, true);

    Fixed(10);
    EXPECT_LT(crate->transform().position().y, 2.9f);
    EXPECT_LT(rb->velocity.y, -1.f) << "velocity is written back";
    Fixed(140);
    // One line per side over 150 steps: landing and resting must not break the contact and begin
    // it again.
    EXPECT_EQ(Take(), (Lines{"ground collision crate", "crate collision ground"}));
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb->velocity.y, 0.f, 0.1f);
    EXPECT_FLOAT_EQ(floating->transform().position().y, 3.f) << "no gravity";
    EXPECT_EQ(still->velocity, Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(lift->transform().position().y, 3.f) << "kinematic bodies move only by code";

    // Moved by code: taken where code put it, with the velocity code gave it.
    crate->transform().SetPosition({0, 2, 0});
    rb->velocity = {0, 0, 0};
    Fixed();
    // A single step from rest falls only a little. A lower value would mean that the body ignored
    // the position set by code.
    EXPECT_GT(crate->transform().position().y, 1.9f);
    Fixed(100);
    EXPECT_EQ(Take(), (Lines{"ground collision crate", "crate collision ground"}));
}

TEST_F(PhysicsTest, DestroyedObjectsNeverTouchButStillHearTheirStep) {
    StartEngine();
    // A gate with two soldiers running into it in the same step, and a wall
    // destroyed by FixedUpdate just before the step in which it would be hit.
    GameObject* gate = Make("gate", {0, 0, 0});
    Box(gate, {1, 1, 1}, true);
    GameObject* wall = Make("wall", {10, 0, 0});
    Box(wall);
    // Both soldiers will end inside the gate. They also overlap each other, but their layer
    // ignores itself, so no line joins s1 and s2.
    GameObject* soldiers[2] = {Make("s1", {-3, 0, 0}, "Soldier"), Make("s2", {-3, 0, 0.5f}, "Soldier")};
    for (GameObject* s : soldiers) {
        Sphere(s);
        Body(s, true);
        // Destroys the gate during the first event. The object lives until the frame ends, so its
        // contact with the second soldier is still delivered.
        s->GetComponent<ContactLog>()->onContact = [](GameObject& other) {
            if (other.name == "gate") Destroy(&other);
        };
    }
    GameObject* runner = Make("runner", {7, 0, 0});
    Sphere(runner);
    Body(runner, true);
    Fixed();
    // Runs in FixedUpdate, ahead of the contacts of the same step. The runner's edge gets to 9.7,
    // past the wall's face at 9.5, but the wall has been destroyed by then and must raise nothing.
    counter->onFixed = [&] {
        for (GameObject* s : soldiers)
            s->transform().SetPosition(s->transform().position() + Vector3(3, 0, 0));
        runner->transform().SetPosition({9.2f, 0, 0});
        Destroy(wall);
    };
    Fixed();
    // Without this the next step would move the soldiers again and call Destroy on the wall a
    // second time.
    counter->onFixed = nullptr;
    EXPECT_EQ(Take(), (Lines{"gate trigger s1", "s1 trigger gate", "gate trigger s2", "s2 trigger gate"}))
        << "the gate destroyed by the first contact still meets the second soldier; the wall never touches";
    backend->Step(3);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(PhysicsTest, ContactDisabledByAnEarlierEventOfTheStepIsSkipped) {
    StartEngine();
    GameObject* door = Make("door", {0, 0, 0});
    BoxCollider* doorBox = Box(door, {1, 1, 1}, true);
    GameObject* first = Make("first", {-0.9f, 0, 0});
    Sphere(first);
    Body(first, true);
    // Disabling takes effect at once, unlike Destroy: the pair of door and second was found in the
    // same step, but its events are dropped.
    first->GetComponent<ContactLog>()->onContact = [doorBox](GameObject&) { doorBox->SetEnabled(false); };
    GameObject* second = Make("second", {0.9f, 0, 0});
    Sphere(second);
    Body(second, true);
    Fixed();
    EXPECT_EQ(Take(), (Lines{"door trigger first", "first trigger door"}));
}

TEST_F(PhysicsTest, EventOrderIsTheSameOnEveryRun) {
    // The same scene is played twice and the two journals must match line for line.
    Lines runs[2];
    for (Lines& run : runs) {
        StartEngine();
        GameObject* zone = Make("zone", {0, 0, 0});
        Box(zone, {4, 1, 4}, true);
        // The formula gives x = -2, 0, 2, -1, 1, -2 for m0 to m5. The expected order is that of
        // creation, so m5 comes last although it shares its place with m0.
        for (int i = 0; i < 6; ++i) {
            // Created in an order unrelated to their place along the sweep axis.
            GameObject* o =
                Make("m" + std::to_string(i), {static_cast<float>((i * 7) % 5) - 2.f, 5, 0}, "Soldier");
            Sphere(o, 0.3f);
            Body(o, true);
        }
        Fixed();
        for (int i = 0; i < 6; ++i)
            GameObject::Create("unused"); // memory and slots differ between runs
        // All six drop from y = 5 into the zone before the same step, so their contacts begin
        // together. The test on the first letter leaves the zone, the clock and the unused objects
        // alone.
        for (GameObject* o : engine->activeScene().GetRootGameObjects())
            if (o->name[0] == 'm') o->transform().SetPosition(o->transform().position() - Vector3(0, 5, 0));
        Fixed();
        run = Take();
        // Ends this engine so that the loop can start another. The test framework calls TearDown()
        // again after the body, so it has to cope with a second call.
        TearDown();
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Six contacts with two lines each.
    ASSERT_EQ(runs[0].size(), 12u);
    EXPECT_EQ(runs[0][0], "zone trigger m0");
    EXPECT_EQ(runs[0][11], "m5 trigger zone");
}

TEST_F(PhysicsTest, RaycastFindsTheClosestColliderOnTheMaskedLayers) {
    StartEngine();
    // Near faces along z: soldier 1.5, ground 4.5, ball 8, pill 13. The box at -3 lies behind the
    // ray's origin and must not be found.
    Box(Make("soldier", {0, 0, 2}, "Soldier"), {1, 1, 1}, true);
    Box(Make("ground", {0, 0, 5}, "Raycast"));
    GameObject* ball = Make("ball", {0, 0, 9}, "Raycast");
    Sphere(ball, 1.f);
    GameObject* pill = Make("pill", {0, 0, 14}, "Raycast");
    CapsuleCollider* cap = pill->AddComponent<CapsuleCollider>();
    pill->transform().SetEulerAngles({90, 0, 0}); // lies along z: the ray meets its cap
    Box(Make("behind", {0, 0, -3}, "Raycast"));
    // The direction has length 2, yet the distance below is 4.5, so lengths are measured in world
    // units and not in multiples of the direction.
    const Ray ray({0, 0, 0}, {0, 0, 2});
    RaycastHit hit;

    ASSERT_TRUE(Physics::Raycast(ray, hit, 100, Physics::AllLayers));
    EXPECT_EQ(hit.collider->name(), "soldier") << "triggers are hit";
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100, LayerMask::GetMask({"Raycast"})));
    EXPECT_EQ(hit.collider->name(), "ground");
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
    // The ground's face is at 4.5, just past this limit.
    EXPECT_FALSE(Physics::Raycast(ray, hit, 4.4f, LayerMask::GetMask({"Raycast"}))) << "beyond reach";

    // Starts in the middle of the ground box, so the first surface the ray enters is the ball's at
    // z = 8.
    const Ray fromInside({0, 0, 5}, {0, 0, 1});
    ASSERT_TRUE(Physics::Raycast(fromInside, hit, 100, LayerMask::GetMask({"Raycast"})));
    EXPECT_EQ(hit.collider->name(), "ball") << "a ray leaving a collider does not hit it";
    EXPECT_NEAR(hit.point.z, 8.f, 1e-4f);

    // Starts beyond the ball, whose far side is at z = 10, so only the pill is left ahead.
    const Ray pastBall({0, 0, 10.5f}, {0, 0, 1});
    ASSERT_TRUE(Physics::Raycast(pastBall, hit, 100, Physics::AllLayers));
    EXPECT_EQ(hit.collider, cap);
    EXPECT_NEAR(hit.point.z, 13.f, 1e-3f) << "capsule of height 2 ends 1 before its centre";

    pill->transform().SetPosition({3, 0, 14}); // moved by code: rays see it at once
    EXPECT_FALSE(Physics::Raycast(pastBall, hit, 100, Physics::AllLayers));
}

TEST_F(PhysicsTest, ScreenPointToRayGoesThroughThePixel) {
    StartEngine();
    // The pixel positions below refer to this size: (540, 960) is the centre, and y grows upwards.
    engine->core().input().SetScreenSize({1080, 1920});
    GameObject* camObj = GameObject::Create("Main Camera");
    // Camera::main() is expected to find the camera by this tag.
    camObj->tag = "MainCamera";
    // From 8 up and 8 back, looking down at 45 degrees, the centre ray meets the ground's top, y =
    // 0, at the origin.
    camObj->transform().SetPosition({0, 8, -8});
    camObj->transform().SetEulerAngles({45, 0, 0}); // looking down the road at 45 degrees
    Camera* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 60;
    Box(Make("ground", {0, -0.5f, 0}, "Raycast"), {40, 1, 40});

    const Ray centre = Camera::main()->ScreenPointToRay({540, 960});
    EXPECT_NEAR(glm::dot(centre.direction, camObj->transform().forward()), 1.f, 1e-5f);
    // Rays begin on the near plane and not at the camera; at the centre that is nearClipPlane
    // away.
    EXPECT_NEAR(glm::distance(centre.origin, camObj->transform().position()), cam->nearClipPlane, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(centre, hit, 100, LayerMask::GetMask({"Raycast"})));
    EXPECT_NEAR(hit.point.x, 0.f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 0.f, 1e-3f);

    // The top edge is half the vertical field of view above the centre; the
    // right edge leans right by the aspect ratio.
    const Ray top = cam->ScreenPointToRay({540, 1920});
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, centre.direction))), 30.f, 1e-3f);
    EXPECT_GT(top.direction.y, centre.direction.y);
    const Ray right = cam->ScreenPointToRay({1080, 960});
    const float tanHalf = std::tan(glm::radians(30.f));
    // The sideways part of the direction divided by its forward part is the tangent of the
    // horizontal angle. Half the vertical view gives 0.577, and times 1080 / 1920 this is 0.325,
    // about 18 degrees.
    EXPECT_NEAR(
        std::atan(glm::dot(right.direction, Math::Right) / glm::dot(right.direction, centre.direction)),
        std::atan(tanHalf * 1080.f / 1920.f), 1e-4f);
}

TEST_F(PhysicsTest, BadSizesAndPositionsAreLeftOutWithAWarning) {
    // Created before the engine starts, so that no warning is missed.
    LogCapture log;
    StartEngine();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // These shapes lie at or around the origin, within reach of the probe below. If one were taken
    // as valid, it would add lines to the journal.
    Box(Make("flat", {0, 0, 0}), {1, 0, 1});
    Box(Make("inverted", {0, 0, 0}), {1, -1, 1});
    Sphere(Make("nan ball", {0, 0, 0}), nan);
    CapsuleCollider* pill = Make("endless", {0, 0, 0})->AddComponent<CapsuleCollider>();
    pill->height = inf;
    Box(Make("lost", {nan, 0, 0}));
    GameObject* lostBody = Make("lost body", {0, inf, 0});
    Box(lostBody);
    // A falling body at an infinite height: its values must not spread to the crate, which is
    // checked for a finite position at the end.
    Body(lostBody, false, true);
    // A good contact and a falling body beside them still work.
    GameObject* probe = Make("probe", {0.5f, 0, 0});
    Sphere(probe, 0.2f, true);
    Body(probe, true);
    Box(Make("target", {0.5f, 0, 0}), {0.1f, 0.1f, 0.1f});
    GameObject* crate = Make("crate", {5, 3, 0});
    Box(crate);
    Body(crate, false, true);
    Fixed(3);
    EXPECT_EQ(Take(), (Lines{"probe trigger target", "target trigger probe"}));
    // The quotes are part of the search text. Without them "lost" would also match the warning
    // about "lost body" and be counted twice.
    for (const char* name :
         {"\"flat\"", "\"inverted\"", "\"nan ball\"", "\"endless\"", "\"lost\"", "\"lost body\""}) {
        const long warnings =
            std::count_if(log.Lines().begin(), log.Lines().end(), [name](const LogCapture::Line& l) {
                return l.level == LogLevel::Warning && l.text.find(name) != std::string::npos;
            });
        EXPECT_EQ(warnings, 1) << name << ": one warning, not one per step";
    }
    EXPECT_LT(crate->transform().position().y, 3.f);
    EXPECT_TRUE(std::isfinite(crate->transform().position().y));
    RaycastHit hit;
    // The ray ends at x = -0.5, before the probe at 0.3 and the target at 0.45, so a hit could
    // come only from one of the bad shapes.
    EXPECT_FALSE(Physics::Raycast(Ray({-5, 0, 0}, {1, 0, 0}), hit, 4.5f));
}

TEST_F(PhysicsTest, CollidersAndBodiesLoadFromSceneFiles) {
    // The crate has two colliders below one body: a solid sphere set off-centre and a capsule that
    // is only a trigger and so does not hold it up.
    assets.Write("scenes/Main.json", R"({"objects": [
      {"name": "ground", "layer": "Raycast", "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
      {"name": "shut", "position": [3, 0, 0],
       "components": [{"type": "BoxCollider", "enabled": false, "isTrigger": true}]},
      {"name": "crate", "position": [0, 2, 0], "components": [
        {"type": "SphereCollider", "radius": 0.25, "center": [0, -0.25, 0]},
        {"type": "CapsuleCollider", "radius": 0.2, "height": 1, "isTrigger": true},
        {"type": "Rigidbody", "velocity": [0, 0, 0], "angularVelocity": [0, 0, 0], "useGravity": true,
         "isKinematic": false, "mass": 2}]}
    ]})");
    StartEngine();
    Load("Main");
    // Root objects keep the order of the file: ground, shut, crate.
    GameObject* crate = engine->activeScene().GetRootGameObjects()[2];
    const SphereCollider* sphere = crate->GetComponent<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_FLOAT_EQ(sphere->radius, 0.25f);
    EXPECT_EQ(sphere->center, Vector3(0, -0.25f, 0));
    EXPECT_TRUE(crate->GetComponent<CapsuleCollider>()->isTrigger);
    EXPECT_FLOAT_EQ(crate->GetComponent<Rigidbody>()->mass, 2.f);
    // The collider finds the body on its own object, although the file lists the body after it.
    EXPECT_EQ(sphere->attachedRigidbody(), crate->GetComponent<Rigidbody>());
    EXPECT_FALSE(engine->activeScene().GetRootGameObjects()[1]->GetComponent<BoxCollider>()->enabled());
    // It rests on its sphere, centred 0.25 below the object: the object settles at y = 1.
    backend->RunSeconds(3);
    // The ground's top is at 0.5. The sphere's lowest point is 0.25 + 0.25 below the object, which
    // puts the object at 1.
    EXPECT_NEAR(crate->transform().position().y, 1.f, 0.05f);
}

} // namespace
