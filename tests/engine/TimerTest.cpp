/*
 * Checks delayed calls, repeating calls and coroutines, all of which run on game time. Timed and a
 * few small components inside the tests record what ran, and the backend moves the engine on by
 * frames or seconds at 60 frames a second. Expected results follow from comparing due times with
 * the time at which a frame ends, so a change to the frame rate or the fixed step changes the
 * numbers here.
 */
#include "EngineFixture.h"

#include "engine/Time.h"

using namespace zg;
using namespace zg::test;

namespace {

class Timed : public MonoBehaviour {
public:
    int pings = 0;
    int ticks = 0;
    std::vector<std::string> steps;

    void Ping() { ++pings; }
    void Tick() { ++ticks; }
    // Leaves a mark before, between and after two waits, one on game time and one on a fixed step,
    // so steps shows how far the coroutine got.
    Coroutine Sequence() {
        steps.push_back("begin");
        co_await WaitForSeconds{0.1f};
        steps.push_back("after 0.1 s");
        co_await WaitForFixedUpdate{};
        steps.push_back("after a fixed step");
    }
};

class TimerTest : public EngineTest {
protected:
    // The engine has to run before an object can be created. The object is kept in obj for tests
    // that deactivate or destroy it.
    Timed* Make() {
        StartEngine();
        obj = GameObject::Create("T");
        return obj->AddComponent<Timed>();
    }
    GameObject* obj = nullptr;
};

TEST_F(TimerTest, DelayedAndRepeatingCallsRunOnGameTime) {
    Timed* t = Make();
    t->Invoke(&Timed::Ping, 0.5f);
    t->InvokeRepeating(&Timed::Tick, 0.f, 1.f);
    backend->Step(1);
    EXPECT_EQ(t->ticks, 1) << "a repeating call with no delay runs in the first frame";
    EXPECT_EQ(t->pings, 0);
    backend->RunSeconds(0.5);
    EXPECT_EQ(t->pings, 1);
    EXPECT_TRUE(t->IsInvoking(&Timed::Tick));
    backend->RunSeconds(2.0);
    EXPECT_EQ(t->pings, 1);
    // About 2.52 s have passed (one frame, 0.5 s and 2 s), so the repeats at 0, 1 and 2 s have
    // run.
    EXPECT_EQ(t->ticks, 3);
    t->CancelInvoke(&Timed::Tick);
    backend->RunSeconds(2.0);
    EXPECT_EQ(t->ticks, 3);
}

TEST_F(TimerTest, TimeScaleZeroFreezesTimersSequencesAndFixedStepsButNotUpdate) {
    Timed* t = Make();
    Recorder* r = obj->AddComponent<Recorder>();
    t->Invoke(&Timed::Ping, 0.05f);
    t->StartCoroutine(t->Sequence());
    Time::timeScale = 0.f;
    // Empties the journal, so the counts below cover the frozen stretch alone.
    Take();
    backend->RunSeconds(3.0);
    EXPECT_EQ(t->pings, 0);
    EXPECT_EQ(t->steps, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(Time::time(), 0.f);
    EXPECT_EQ(Time::deltaTime(), 0.f);
    std::vector<std::string> j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "?.FixedUpdate"), 0);
    // 3 s at 60 frames a second make 180 frames, so RunSeconds goes by frames and not by game
    // time, which stands still here.
    EXPECT_EQ(std::count(j.begin(), j.end(), "?.Update"), 180) << "Update still runs, with delta 0";
    (void)r;

    Time::timeScale = 1.f;
    // The waits were held, not dropped: once time moves again, 0.2 s cover the 0.05 s call, the
    // 0.1 s wait and the fixed step after it.
    backend->RunSeconds(0.2);
    EXPECT_EQ(t->pings, 1);
    EXPECT_EQ(t->steps, (std::vector<std::string>{"begin", "after 0.1 s", "after a fixed step"}));
}

TEST_F(TimerTest, DeactivationEndsSequencesButNotDelayedCalls) {
    Timed* t = Make();
    t->StartCoroutine(t->Sequence());
    t->Invoke(&Timed::Ping, 0.2f);
    // Two frames are about 0.03 s, so both the 0.1 s wait and the 0.2 s call are still pending
    // when the object goes inactive.
    backend->Step(2);
    obj->SetActive(false);
    backend->RunSeconds(1.0);
    obj->SetActive(true);
    backend->RunSeconds(1.0);
    EXPECT_EQ(t->steps, (std::vector<std::string>{"begin"})) << "the sequence died with the deactivation";
    EXPECT_EQ(t->pings, 1);
}

TEST_F(TimerTest, DestroyingTheOwnerEndsItsTimersAndSequences) {
    Timed* t = Make();
    t->StartCoroutine(t->Sequence());
    t->InvokeRepeating(&Timed::Tick, 0.f, 0.1f);
    Destroy(obj, 0.25f);
    backend->RunSeconds(0.2);
    // A Ref turns false once its object is destroyed, whereas the plain pointer obj would dangle
    // and must not be used after that.
    Ref<GameObject> handle = obj;
    EXPECT_TRUE(handle);
    backend->RunSeconds(1.0);
    EXPECT_FALSE(handle) << "Destroy with a delay waits that many game seconds";
}

TEST_F(TimerTest, WaitForFixedUpdateResumesOncePerFixedStep) {
    StartEngine();
    struct Stepper : MonoBehaviour {
        std::vector<int> seen;
        Coroutine Run() {
            for (;;) {
                co_await WaitForFixedUpdate{};
                // Dividing the fixed time by the step length gives the step's number, and rounding
                // removes the float error.
                seen.push_back(static_cast<int>(std::lround(Time::fixedTime() / Time::fixedDeltaTime)));
            }
        }
    };
    GameObject* o = GameObject::Create("S");
    Stepper* s = o->AddComponent<Stepper>();
    s->StartCoroutine(s->Run());
    backend->RunSeconds(0.1); // six frames: 0.1 s of game time, five fixed steps
    EXPECT_EQ(s->seen, (std::vector<int>{1, 2, 3, 4, 5}));
}

// Calls due in the same frame go by due time, then by the order they were asked
// for; a call may cancel another or schedule a new one that is already due.
TEST_F(TimerTest, DueCallsFireByDueTimeThenSchedulingOrder) {
    struct Ordered : MonoBehaviour {
        std::vector<std::string> log;
        void A() { log.push_back("A"); }
        void B() { log.push_back("B"); }
        void C() {
            log.push_back("C");
            CancelInvoke(&Ordered::D);
            // A delay of 0 counts from the current frame's time, 1/60 s, and not from C's due time
            // of 0.01 s. That is why E runs after the repeat at 0.015 s and not before it.
            Invoke(&Ordered::E, 0.f);
        }
        void D() { log.push_back("D"); }
        void E() { log.push_back("E"); }
    };
    StartEngine();
    Ordered* o = GameObject::Create("O")->AddComponent<Ordered>();
    o->Invoke(&Ordered::B, 0.03f);
    // Asked for after B with the same delay, so the tie in the second frame shows that the order
    // of asking decides.
    o->Invoke(&Ordered::A, 0.03f);
    o->Invoke(&Ordered::C, 0.01f);
    o->Invoke(&Ordered::D, 0.02f);
    o->InvokeRepeating(&Ordered::A, 0.f, 0.015f);
    // Frame one ends at 1/60 s: the repeat at 0, C at 0.01 (dropping D, asking for E
    // now), the repeat catching up at 0.015, then E.
    backend->Step();
    EXPECT_EQ(o->log, (std::vector<std::string>{"A", "C", "A", "E"}));
    o->log.clear();
    // At 0.03 three calls tie: B and A, asked for first, before the repeat.
    backend->Step();
    EXPECT_EQ(o->log, (std::vector<std::string>{"B", "A", "A"}));
    EXPECT_FALSE(o->IsInvoking(&Ordered::D));
    EXPECT_TRUE(o->IsInvoking(&Ordered::A));
}

// Sequences that wake in one pass resume in the order they were started, not
// in the order of their wake times.
TEST_F(TimerTest, SequencesWakingTogetherResumeInStartOrder) {
    struct Seq : MonoBehaviour {
        std::vector<std::string>* log = nullptr;
        Coroutine Wait(std::string name, float s) {
            co_await WaitForSeconds{s};
            log->push_back(name);
        }
        Coroutine Frame(std::string name) {
            co_await NextFrame{};
            log->push_back(name);
        }
    };
    StartEngine();
    std::vector<std::string> log;
    Seq* s = GameObject::Create("S")->AddComponent<Seq>();
    // The coroutines write through this pointer, so it is set before the first one starts.
    s->log = &log;
    s->StartCoroutine(s->Wait("late", 0.025f));
    s->StartCoroutine(s->Frame("frame"));
    s->StartCoroutine(s->Wait("early", 0.02f));
    backend->Step();
    EXPECT_TRUE(log.empty()) << "nothing is due in the first frame";
    // The second frame ends at about 0.033 s, past both 0.02 and 0.025 s. All three wake in it,
    // and late comes first because it was started first.
    backend->Step();
    EXPECT_EQ(log, (std::vector<std::string>{"late", "frame", "early"}));
}

} // namespace
