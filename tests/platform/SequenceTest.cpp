// Sequences: waits for seconds, frames, the end of the frame and conditions, nesting and stopping.
#include <gtest/gtest.h>

#include "EngineCoreSupport.h"

namespace gh {
namespace {

using test::journal;
using test::Probe;
using test::kTree;
using Sequences = test::EngineCore;

TEST_F(Sequences, OneSecondWaitResumesOnTheFrameThatReachesOneSecondNotBefore) {
    eng.load(kTree);
    eng.frames(7);  // start part-way through, so the wait is relative
    Probe* p = probe("Root/A");
    double start = eng->time();
    p->StartSequence("WaitOne");
    // Sixty frames make one second here, so after 59 the wait stands at about 0.983 s and must not
    // have ended. A negative resumedAt means that the sequence has not resumed yet.
    eng.frames(59);
    EXPECT_LT(p->resumedAt, 0) << "resumed early at " << p->resumedAt;
    eng.frames(1);
    EXPECT_NEAR(p->resumedAt, start + 1.0, 1e-6);
    EXPECT_FALSE(p->isSequenceRunning("WaitOne"));
}

TEST_F(Sequences, WaitsForFrameEndOfFrameConditionAndNestedSequences) {
    eng.load(kTree);
    Probe* p = probe("Root/A");
    std::vector<std::string> order;
    bool flag = false;
    // The coroutine reaches its captures through the lambda object, so seq has to live as long as
    // the sequence runs. Starting from a temporary lambda would leave those references dangling
    // after the first wait.
    auto seq = [&]() -> Sequence {
        order.push_back("start");
        co_await nextFrame();
        order.push_back("frame " + std::to_string(engine().frameCount()));
        co_await endOfFrame();
        order.push_back(engine().phase() == FramePhase::EndOfFrame ? "end of frame" : "wrong phase");
        co_await until([&] { return flag; });
        order.push_back("condition");
        auto inner = []() -> Sequence { co_await wait(0.5); };
        co_await inner();
        order.push_back("after nested " + std::to_string(engine().frameCount()));
    };
    p->StartSequence("lambda", seq());
    EXPECT_EQ(order, (std::vector<std::string>{"start"}));  // runs at once up to its first wait
    // One frame satisfies two waits: the sequence resumes in the frame's normal step and again at
    // its end, then stops at the condition.
    eng.frames(1);
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(order[1], "frame 1");
    EXPECT_EQ(order[2], "end of frame");
    eng.frames(5);
    EXPECT_EQ(order.size(), 3u);
    flag = true;
    eng.frames(1);
    ASSERT_EQ(order.size(), 4u);
    std::uint64_t condFrame = eng->frameCount();
    // The nested wait of 0.5 s takes 30 frames, counted from the frame in which the condition
    // held. After 29 the outer sequence is still waiting; on the 30th it continues in the same
    // frame in which the inner one ends.
    eng.frames(29);
    EXPECT_EQ(order.size(), 4u);
    eng.frames(1);
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[4], "after nested " + std::to_string(condFrame + 30));
}

TEST_F(Sequences, AConditionIsAskedOnceInEachLaterFrameAlsoWhenNested) {
    eng.load(kTree);
    Probe* p = probe("Root/A");
    for (bool nested : {false, true}) {
        int asked = 0;
        bool flag = false;
        std::uint64_t resumed = 0;
        // The comma expression counts the call and then yields the flag, so asked is the exact
        // number of times the condition was tested.
        auto waitFlag = [&]() -> Sequence { co_await until([&] { return ++asked, flag; }); };
        auto seq = [&]() -> Sequence {
            co_await nextFrame();
            if (nested) {
                co_await waitFlag();
            } else {
                co_await until([&] { return ++asked, flag; });
            }
            resumed = engine().frameCount();
        };
        p->StartSequence("cond", seq());
        eng.frames(1);  // the condition's wait begins in this frame's sequence step
        EXPECT_EQ(asked, 0) << "nested " << nested;
        eng.frames(3);
        // Three later frames mean three tests, one each. Nesting must not add a second test per
        // frame.
        EXPECT_EQ(asked, 3) << "nested " << nested;
        EXPECT_EQ(resumed, 0u) << "nested " << nested;
        flag = true;
        // The fourth test succeeds and the sequence goes on in that same frame. A finished
        // condition is not asked again, so the count then stays at 4.
        eng.frames(1);
        EXPECT_EQ(asked, 4) << "nested " << nested;
        EXPECT_EQ(resumed, eng->frameCount()) << "nested " << nested;
        eng.frames(2);
        EXPECT_EQ(asked, 4) << "nested " << nested;
        EXPECT_FALSE(p->isSequenceRunning("cond"));
    }
}

TEST_F(Sequences, StoppingByNameStopsEveryRunOfThatNameOnly) {
    eng.load(kTree);
    Probe* p = probe("Root/A");
    p->StartSequence("Ticker");
    // Starting a name again adds a second run beside the first. Both add to the same count, which
    // gives 4 after two frames.
    p->StartSequence("Ticker");
    p->StartSequence("WaitSeconds", Value(0.5f));
    eng.frames(2);
    EXPECT_EQ(p->count, 4);
    p->StopSequence("Ticker");
    eng.frames(3);
    EXPECT_EQ(p->count, 4);
    EXPECT_TRUE(p->isSequenceRunning("WaitSeconds"));
    // With the 5 frames already run this makes 35, past the 30 that a wait of 0.5 s needs.
    eng.frames(30);
    EXPECT_EQ(journal().back(), "A:waited");
}

TEST_F(Sequences, ASequenceMayStopItselfWhileRunning) {
    eng.load(kTree);
    Probe* p = probe("Root/A");
    int steps = 0;
    auto self = [&]() -> Sequence {
        while (true) {
            co_await nextFrame();
            // The coroutine is running at this point, and destroying a running coroutine is
            // undefined behaviour, so the engine has to let it reach its next wait. It must not be
            // resumed after that, which is why steps stays at 2.
            if (++steps == 2) p->StopSequence("self");
        }
    };
    p->StartSequence("self", self());
    eng.frames(5);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(p->isSequenceRunning("self"));
}

}  // namespace
}  // namespace gh
