/*
 * Tests the engine's random numbers, its queue of calls for the main thread, language codes and
 * the opening of web addresses. The dispatcher tests start an engine with StartEngine and play
 * frames with backend->Step, so that a posted call has a known frame to run in. The longest of
 * them plays one schedule through threads and through pumps, then compares the frames in which the
 * producers had their turns. The exit test drives the dispatcher without an engine, in a child
 * process, and the address test attaches a hook of its own to record what would be opened.
 */
#include "EngineFixture.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/MainThreadDispatcher.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/internal/EngineCore.h"

#include <chrono>
#include <limits>
#include <optional>
#include <thread>

using namespace zg;
using namespace zg::test;

namespace {

TEST(RandomTest, IntegerRangesExcludeTheTopAndRealRangesReachBothEnds) {
    // A fixed seed keeps the counts below the same from run to run, so the threshold cannot fail
    // by chance.
    Random::InitState(42);
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 3000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++seen[static_cast<size_t>(v)];
    }
    // 3000 draws over three values average 1000 each. A floor of 800 leaves room for uneven draws
    // but catches a value that is seldom or never drawn.
    for (int n : seen)
        EXPECT_GT(n, 800);
    // An empty range and a reversed one both give their first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    // The widest int range: its span, 4294967295, does not fit a signed 32-bit int. The lowest int
    // is written as -2147483647 - 1 because 2147483648 does not fit an int.
    EXPECT_EQ(Random::Range(-2147483647 - 1, 2147483647) < 2147483647, true);
    for (int i = 0; i < 1000; ++i) {
        // Float arguments pick the overload whose top may itself be drawn, hence LE here and LT
        // for the integers.
        float f = Random::Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
    }
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    // Seeding inside the lambda makes each list depend on its seed alone, not on what was drawn
    // before.
    auto draw = [](uint32_t seed) {
        Random::InitState(seed);
        std::vector<int> v;
        for (int i = 0; i < 20; ++i)
            v.push_back(Random::Range(0, 1000));
        return v;
    };
    EXPECT_EQ(draw(7), draw(7));
    // With twenty draws out of a thousand values, two seeds giving the same list by accident is
    // practically ruled out.
    EXPECT_NE(draw(7), draw(8));
}

class DispatcherTest : public EngineTest {};

TEST_F(DispatcherTest, PostsFromOtherThreadsRunOnTheMainThreadAtTheStartOfTheNextFrame) {
    StartEngine();
    // order and onMain need no lock: the posted calls are their only writers, and those run inside
    // Step after t has been joined.
    std::vector<int> order;
    std::thread::id main = std::this_thread::get_id();
    bool onMain = true;
    std::thread t([&] {
        // The posted call takes i by value, since the loop is long over when the call runs.
        for (int i = 0; i < 3; ++i)
            MainThreadDispatcher::Post([&, i] {
                // Folding with && lets one call on a wrong thread still show after later calls on
                // the right one.
                onMain = onMain && std::this_thread::get_id() == main;
                order.push_back(i);
            });
    });
    // Once t is joined all three posts are queued, so the single Step below has to run them all.
    t.join();
    EXPECT_TRUE(order.empty()) << "nothing runs until a frame starts";
    backend->Step();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(onMain);
}

TEST_F(DispatcherTest, ACallPostedForAnOwnerRunsOnlyWhileTheOwnerExists) {
    StartEngine();
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    std::vector<std::string> ran;
    // The owner refs are built in the captures, on the main thread, while both objects exist; the
    // other thread only hands them to Post.
    std::thread t([&, ra = Ref<Component>(&a->transform()), rb = Ref<Component>(&b->transform())] {
        MainThreadDispatcher::Post(ra, [&] { ran.push_back("A"); });
        MainThreadDispatcher::Post(rb, [&] { ran.push_back("B"); });
    });
    t.join();
    Destroy(b);
    backend->Step(); // the destroy takes effect at the end of this frame, after the calls ran
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "B"}));
    ran.clear();
    MainThreadDispatcher::Post(Ref<Component>(&a->transform()), [&] { ran.push_back("A"); });
    // C is destroyed and a whole frame passes before its call is posted, so its owner is already
    // gone. A's call, posted for a living owner, shows that the queue itself still runs.
    Ref<Component> gone = &GameObject::Create("C")->transform();
    Destroy(&gone->gameObject());
    backend->Step();
    MainThreadDispatcher::Post(gone, [&] { ran.push_back("C"); });
    backend->Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"A"}));
}

TEST_F(DispatcherTest, WhatIsStillQueuedWhenTheEngineGoesIsDropped) {
    StartEngine();
    bool ran = false;
    MainThreadDispatcher::Post([&] { ran = true; });
    // Called by hand to end the engine with the call still queued. ran outlives both engines, so a
    // call carried over into the second one would be seen.
    TearDown();
    StartEngine();
    backend->Step();
    EXPECT_FALSE(ran);
}

// Two producers post calls stamped with their due times: on threads that are
// slow to answer every frame, as on a loaded machine, or pumped on the main
// thread, or one of each. Each form runs at the same frames and gives the same
// order. One call is due at the very real time of a frame, and runs in it.
TEST_F(DispatcherTest, StampedCallsRunAtTheFirstFrameAtOrPastTheirTimeInTimeThenProducerOrder) {
    struct Ran {
        std::string who;
        double due;
        double real;
    };
    // This first run only measures the clock. Its time at frame 12 becomes a due time below, which
    // relies on every later start repeating the same frame times.
    StartEngine();
    backend->Step(12);
    const double frame12 = Time::realtimeSinceStartup();
    TearDown();
    // Each list must ascend, because produce walks it with one index and stops at the first time
    // not yet reached. The time 0.1 is in both lists, and twice in A's, to test ties.
    const std::vector<double> dues[2] = {{0.05, 0.1, 0.1, 0.5}, {0.01, 0.1, frame12, 0.26}};
    const std::string names[2] = {"A", "B"};
    struct Form {
        const char* what;
        bool pumped[2];
    } forms[] = {
        {"two threads", {false, false}}, {"two pumps", {true, true}}, {"a pump and a thread", {true, false}}};
    // Filled by the form with two threads and compared with by the others, so that form must stay
    // first in the list.
    std::vector<double> turnsOnThreads[2];
    for (const Form& form : forms) {
        SCOPED_TRACE(form.what);
        StartEngine();
        std::vector<Ran> ran;
        std::vector<double> turns[2]; // the real times at which each producer ran
        // Only producer i touches element i of next and turns, so two threads never work on the
        // same element.
        size_t next[2] = {0, 0};
        std::unique_ptr<MainThreadDispatcher::Producer> producers[2];
        // One turn of producer i in the frame at now; returns when it has something due next.
        auto produce = [&](int i, double now) {
            turns[i].push_back(now);
            for (; next[i] < dues[i].size() && dues[i][next[i]] <= now; ++next[i]) {
                // The stamp has to live across the Post below, which is given no time of its own.
                MainThreadDispatcher::Producer::Stamp stamp(*producers[i], dues[i][next[i]]);
                // due is copied because next[i] has moved on by the time the call runs.
                MainThreadDispatcher::Post([&ran, who = names[i], due = dues[i][next[i]]] {
                    ran.push_back({who, due, Time::realtimeSinceStartup()});
                });
            }
            // Infinity means that this producer has nothing more to come.
            return next[i] < dues[i].size() ? dues[i][next[i]] : std::numeric_limits<double>::infinity();
        };
        for (int i = 0; i < 2; ++i) {
            MainThreadDispatcher::Producer::Pump pump;
            // The pump stays empty for a producer that a thread serves. i is copied because the
            // pump is used after this loop has ended.
            if (form.pumped[i]) pump = [&, i](double now) { return produce(i, now); };
            producers[i] = std::make_unique<MainThreadDispatcher::Producer>(names[i], pump);
            producers[i]->Wake();
        }
        std::vector<std::thread> threads;
        for (int i = 0; i < 2; ++i)
            if (!form.pumped[i])
                threads.emplace_back([&, i] {
                    MainThreadDispatcher::Producer& p = *producers[i];
                    // An empty result ends the loop; it comes once the producer has been stopped.
                    while (std::optional<double> now = p.WaitForFrame()) {
                        // The answer comes late on purpose. The calls must still run in the frame
                        // that asked, so that frame has to wait for Produced.
                        std::this_thread::sleep_for(std::chrono::milliseconds(3));
                        p.Produced(produce(i, *now));
                    }
                });
        backend->Step(40);
        // Stop must come before the joins: a thread waiting for a frame that will not come would
        // never end.
        for (int i = 0; i < 2; ++i)
            producers[i]->Stop();
        for (std::thread& t : threads)
            t.join();

        std::vector<std::string> order;
        for (const Ran& r : ran) {
            // Three significant digits turn the measured time of frame 12 into the 0.2 expected
            // below.
            order.push_back(r.who + fmt::format("{:.3}", r.due));
            EXPECT_GE(r.real, r.due) << r.who << " " << r.due << ": never early";
            // One frame earlier was still before the due time, so this was the first frame that
            // could run the call. The call due exactly at frame 12 has real equal to due and
            // passes both checks.
            EXPECT_LT(r.real - HeadlessBackend::FrameSeconds, r.due)
                << r.who << " " << r.due << ": never late";
        }
        EXPECT_EQ(order, (std::vector<std::string>{"B0.01", "A0.05", "A0.1", "A0.1", "B0.1", "B0.2", "B0.26",
                                                   "A0.5"}));
        // Woken at the first frame, then only at the frames where something falls due.
        EXPECT_EQ(turns[0].size(), 4u);
        // A is woken with nothing due, then runs at 0.05, at 0.1 for two calls, and at 0.5. B's
        // waking turn already covers 0.01, so it runs there, at 0.1, at frame 12 and at 0.26.
        EXPECT_EQ(turns[1].size(), 4u);
        if (!form.pumped[0] && !form.pumped[1]) {
            for (int i = 0; i < 2; ++i)
                turnsOnThreads[i] = turns[i];
        } else {
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(turns[i], turnsOnThreads[i]) << names[i] << " runs when its thread would have";
        }
        for (std::unique_ptr<MainThreadDispatcher::Producer>& p : producers)
            p.reset();
        // GoogleTest calls TearDown again after the body, so it has to cope with an engine that
        // has already ended.
        TearDown();
    }
}

// A program that never ends its engine (a fuzzer, a tool) leaves its network
// threads waiting on the dispatcher when it exits.
TEST(DispatcherExitTest, AProducerStillWaitingWhenTheProcessExitsDoesNotHoldItUp) {
    // In this style the child starts the test binary afresh and runs only this test, so threads of
    // the parent process play no part in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The producer is never deleted and its thread is detached, so both are still there when
    // std::exit runs. The exit code 0 is reached only if the waiting thread does not block that.
    EXPECT_EXIT(
        {
            MainThreadDispatcher::Producer* p = new MainThreadDispatcher::Producer("left running");
            std::thread([p] {
                while (p->WaitForFrame())
                    p->Produced(std::numeric_limits<double>::infinity());
            }).detach();
            for (int frame = 1; frame <= 3; ++frame) {
                // The thread answers with infinity, so it gets no further turn unless it is woken
                // for each frame.
                p->Wake();
                // Called directly, since no engine is running here to play frames.
                MainThreadDispatcher::RunDue(frame);
            }
            // Time for the thread to be back waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Codes may be locale names or plain numbers. The region may follow an underscore or a hyphen and
// an encoding may trail it; an unknown name or number gives Unknown rather than an error.
TEST(ApplicationTest, DeviceLanguageUsesThePlatformNumbers) {
    struct Case {
        const char* code;
        SystemLanguage expected;
    } cases[] = {
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},
        {"en_US.UTF-8", SystemLanguage::English},
        {"pt-BR", SystemLanguage::Portuguese},
        {"10", SystemLanguage::English},
        {"6", SystemLanguage::Chinese},
        {"xx", SystemLanguage::Unknown},
        {"99", SystemLanguage::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Application::ParseLanguage(c.code), c.expected) << c.code;
    // Pins the numeric values themselves, which the comparisons by name above would not notice
    // changing.
    EXPECT_EQ(static_cast<int>(SystemLanguage::ChineseSimplified), 40);
    EXPECT_EQ(static_cast<int>(SystemLanguage::ChineseTraditional), 41);
}

TEST(ApplicationTest, OnlyWebAddressesAreOpened) {
    Engine engine(EngineConfig{AssetsDir(), 1});
    std::vector<std::string> opened;
    detail::BackendHooks hooks;
    // Stands in for the system's browser: it records the address and reports success, so opened
    // shows exactly what got past the checks.
    hooks.openURL = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    engine.core().AttachBackend(std::move(hooks));
    LogCapture log;
    EXPECT_TRUE(Application::OpenURL("https://example.org/privacy?a=1&b=2"));
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(Application::OpenURL("javascript:alert(1)"));
    // The scheme alone is not enough: a line break inside a web address has it refused too.
    EXPECT_FALSE(Application::OpenURL("https://x\n--flag"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/privacy?a=1&b=2"}));
    // One line for each of the three refusals, which leaves none for the address that was opened.
    EXPECT_EQ(log.Lines().size(), 3u);
}

} // namespace
