/*
 * Checks the order in which the engine calls behaviour hooks while objects are loaded, activated,
 * stepped and destroyed. Behaviours append lines to a shared journal, backend->Step() runs frames,
 * and Take() returns the lines gathered so far and empties the journal. A bare Take() therefore
 * drops setup lines before the part under test. Labels are set after AddComponent returns, so
 * hooks that run inside that call see the default label.
 */
#include "EngineFixture.h"

#include "engine/Scene.h"
#include "engine/Time.h"

using namespace zg;
using namespace zg::test;
using Lines = std::vector<std::string>;

namespace {

// Hidden is inactive below an active parent, so the lack of H lines after loading shows that
// loading does not wake inactive objects.
const char* TwoObjects = R"({"objects": [
  {"name": "A", "components": [{"type": "Recorder", "label": "A"}]},
  {"name": "B", "components": [{"type": "Recorder", "label": "B"}],
   "children": [{"name": "Hidden", "active": false, "components": [{"type": "Recorder", "label": "H"}]}]}
]})";

class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, SceneLoadAwakensEverythingBeforeAnyStartThenFollowsTheFrameOrder) {
    assets.Write("scenes/Main.json", TwoObjects);
    StartEngine();
    Load("Main");
    EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));

    // 1/60 s is less than one fixed step: no FixedUpdate in the first frame.
    backend->Step();
    EXPECT_EQ(Take(), (Lines{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    // Two frames, 1/30 s together, reach the first fixed step. FixedUpdate comes before Update,
    // and Start is not repeated.
    backend->Step();
    EXPECT_EQ(Take(), (Lines{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate",
                             "B.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndStartsBeforeItsFirstUpdate) {
    assets.Write("scenes/Main.json", TwoObjects);
    StartEngine();
    Load("Main");
    backend->Step();
    Take();
    Transform* found = engine->activeScene().GetRootGameObjects()[1]->transform().Find("Hidden");
    ASSERT_NE(found, nullptr);
    GameObject* hidden = &found->gameObject();
    hidden->SetActive(true);
    // No Step() in between: both hooks run inside SetActive, while Start waits for the next frame.
    EXPECT_EQ(Take(), (Lines{"H.Awake", "H.OnEnable"}));
    backend->Step();
    Lines frame = Take();
    ASSERT_GE(frame.size(), 2u);
    EXPECT_EQ(frame[0], "H.Start");

    hidden->SetActive(false);
    hidden->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"H.OnDisable", "H.OnEnable"})) << "Awake and Start run once";
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtreeAndDisabledBehavioursGetNoCalls) {
    StartEngine();
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    child->transform().SetParent(&parent->transform());
    Recorder* r = child->AddComponent<Recorder>();
    r->label = "C";
    EXPECT_EQ(Take(), (Lines{"?.Awake", "?.OnEnable"}))
        << "AddComponent on an active object wakes it at once";
    backend->Step(2);
    Take();

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The parent's switch changes activeInHierarchy only; the child's own flag stays on, so it
    // comes back with the parent.
    EXPECT_TRUE(child->activeSelf());
    backend->Step(2);
    EXPECT_EQ(Take(), (Lines{"C.OnDisable"}));

    parent->SetActive(true);
    r->SetEnabled(false);
    backend->Step(2);
    EXPECT_EQ(Take(), (Lines{"C.OnEnable", "C.OnDisable"}));
}

// Destroys its victim once, from inside Update, and records what the hierarchy reports right after
// the call. The -1 defaults would show that Update never got that far.
class Destroyer : public MonoBehaviour {
public:
    Ref<GameObject> victim;
    int countSeen = -1;
    int indexSeen = -1;
    void Update() override {
        if (!victim) return;
        Transform* parent = victim->transform().parent();
        Destroy(victim.Get());
        countSeen = parent->childCount();
        indexSeen = victim->transform().GetSiblingIndex();
        // Emptying the handle makes later Updates return at the first line.
        victim.Reset();
    }
};

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    StartEngine();
    GameObject* parent = GameObject::Create("P");
    GameObject* first = GameObject::Create("First");
    GameObject* second = GameObject::Create("Second");
    first->transform().SetParent(&parent->transform());
    second->transform().SetParent(&parent->transform());
    first->AddComponent<Recorder>()->label = "F";
    Destroyer* d = parent->AddComponent<Destroyer>();
    d->victim = first;
    Ref<GameObject> handle = first;
    Take();

    backend->Step();
    EXPECT_EQ(d->countSeen, 2) << "counts include the object until the frame ends";
    EXPECT_EQ(d->indexSeen, 0);
    EXPECT_FALSE(handle);
    EXPECT_EQ(parent->transform().childCount(), 1);
    // Second moves up from index 1 once First has left the parent.
    EXPECT_EQ(second->transform().GetSiblingIndex(), 0);
    Lines j = Take();
    // It still took part in the frame, then went.
    ASSERT_GE(j.size(), 3u);
    EXPECT_EQ(j[j.size() - 2], "F.OnDisable");
    EXPECT_EQ(j.back(), "F.OnDestroy");
}

TEST_F(LifecycleTest, HandlesTestFalseOnceTheirObjectIsGoneEvenWhenTheSlotIsReused) {
    StartEngine();
    GameObject* a = GameObject::Create("A");
    Recorder* r = a->AddComponent<Recorder>();
    Ref<GameObject> objRef = a;
    Ref<Recorder> compRef = r;
    Ref<Transform> transformRef = &a->transform();
    // Only the object is destroyed here; the handles to its component and its transform must turn
    // false with it.
    Destroy(a);
    EXPECT_TRUE(objRef) << "alive until the frame ends";
    backend->Step();
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(transformRef);
    GameObject* b = GameObject::Create("B"); // may take the freed slot
    EXPECT_FALSE(objRef);
    EXPECT_EQ(Ref<GameObject>(b).Get(), b);
#if ZG_CHECKS_ON
    // EXPECT_DEATH runs the statement in a child process, so the test itself goes on. The second
    // argument must match the text printed before the abort.
    EXPECT_DEATH(compRef->label = "x", "test it first");
#endif
}

// Types that override some hooks, inherit one, or hide one, called in creation
// order whatever their type.
class Walker : public MonoBehaviour {
public:
    std::string label;
    void Update() override { Journal().push_back(label + ".walk"); }
};
class Runner final : public Walker {}; // inherits Walker's Update
class Quiet final : public MonoBehaviour {};
// The override is private, but a virtual call through the base class still reaches it, so it has
// to count as overriding.
class Secret final : public MonoBehaviour {
private:
    void Update() override { Journal().push_back("secret"); }
};
class Spawner final : public MonoBehaviour {
public:
    void Update() override {
        Journal().push_back("spawn");
        // Added during the hook: not called in this pass.
        GameObject::Create("new")->AddComponent<Walker>()->label = "new";
    }
};

TEST_F(LifecycleTest, FrameHooksReachOnlyOverridingTypesInCreationOrder) {
    StartEngine();
    GameObject* o = GameObject::Create("O");
    o->AddComponent<Walker>()->label = "w1";
    o->AddComponent<Runner>()->label = "r1";
    o->AddComponent<Quiet>();
    o->AddComponent<Runner>()->label = "r2";
    o->AddComponent<Secret>();
    o->AddComponent<Walker>()->label = "w2";
    // Spawner adds a Walker in each frame. The second frame shows one new.walk, from the Walker
    // made in the first; the one made in the second is not called yet.
    GameObject::Create("S")->AddComponent<Spawner>();
    backend->Step();
    EXPECT_EQ(Take(), (Lines{"w1.walk", "r1.walk", "r2.walk", "secret", "w2.walk", "spawn"}));
    backend->Step();
    EXPECT_EQ(Take(), (Lines{"w1.walk", "r1.walk", "r2.walk", "secret", "w2.walk", "spawn", "new.walk"}));
    // A disabled one is skipped; a destroyed one leaves the list with its frame.
    std::vector<Walker*> walkers;
    // The list includes derived types in creation order, w1, r1, r2, w2, so the next lines disable
    // r1 and destroy w1.
    o->GetComponents(walkers);
    walkers[1]->SetEnabled(false);
    Destroy(walkers[0]);
    backend->Step();
    Take();
    backend->Step();
    const Lines after = Take();
    // Only the first three lines are compared, because the "new" walkers behind them grow in
    // number with each frame.
    EXPECT_EQ(Lines(after.begin(), after.begin() + 3), (Lines{"r2.walk", "secret", "w2.walk"}));
}

// A type with no Start and no frame hook skips the start queue; these check that
// nothing else sees the difference, and that an inherited Start still counts.
class EnableOnly : public MonoBehaviour {
public:
    std::string label = "h"; // a default: AddComponent calls OnEnable before the caller can set it
    void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
    void OnDisable() override { Journal().push_back(label + ".OnDisable"); }
};
class Starter : public MonoBehaviour {
public:
    std::string label;
    void Start() override { Journal().push_back(label + ".Start"); }
};
class LateStarter final : public Starter {}; // inherits Starter's Start

TEST_F(LifecycleTest, BehavioursWithoutStartOrFrameHooksKeepTheirEnableCallsAndStartersStillStart) {
    StartEngine();
    GameObject* o = GameObject::Create("O");
    o->AddComponent<EnableOnly>();
    o->AddComponent<Starter>()->label = "s";
    o->AddComponent<LateStarter>()->label = "l";
    EXPECT_EQ(Take(), (Lines{"h.OnEnable"}));
    backend->Step();
    EXPECT_EQ(Take(), (Lines{"s.Start", "l.Start"}));

    // Disabled before its first frame, a starter starts once it is back; EnableOnly
    // only sees its enable calls, in the same order as before.
    GameObject* p = GameObject::Create("P");
    EnableOnly* h = p->AddComponent<EnableOnly>();
    Starter* s = p->AddComponent<Starter>();
    s->label = "s2";
    // Switched off before any frame has run, so the Start of s is still due when the object comes
    // back.
    p->SetActive(false);
    backend->Step();
    p->SetActive(true);
    h->SetEnabled(false);
    h->SetEnabled(true);
    backend->Step();
    backend->Step();
    // Two frames have run since the object came back, yet s2.Start appears once.
    EXPECT_EQ(Take(),
              (Lines{"h.OnEnable", "h.OnDisable", "h.OnEnable", "h.OnDisable", "h.OnEnable", "s2.Start"}));
}

} // namespace
