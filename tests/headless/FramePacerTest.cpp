// Frame steps and waits from a monotonic clock, with made-up times.
#include <gtest/gtest.h>

#include "platform/sdl/FramePacer.h"

namespace gh {
namespace {

// Drives FramePacer with chosen clock readings: beginFrame returns the step since the previous
// reading, and waitAfterFrame the time left until the minimum interval is filled. The first
// beginFrame of a new or restarted pacer has nothing to measure from and returns kNominalStep.
TEST(FramePacer, StepIsTheTimeBetweenFrameStartsClampedToATenth) {
    struct Case {
        double gap;
        float step;
    };
    for (const Case& c : std::initializer_list<Case>{{1.0 / 60, 1.f / 60}, {0.05, 0.05f}, {0.1, 0.1f}, {0.35, 0.1f}, {12.0, 0.1f}}) {
        SCOPED_TRACE(c.gap);
        FramePacer p;
        EXPECT_FLOAT_EQ(p.beginFrame(100.0), static_cast<float>(FramePacer::kNominalStep));
        EXPECT_FLOAT_EQ(p.beginFrame(100.0 + c.gap), c.step);
    }
}

TEST(FramePacer, ClockGoingNowhereGivesNoStep) {
    FramePacer p;
    p.beginFrame(5.0);
    EXPECT_EQ(p.beginFrame(5.0), 0.f);
    // A clock running backwards must give zero, not a negative step.
    EXPECT_EQ(p.beginFrame(4.0), 0.f);
}

TEST(FramePacer, RestartForgetsTheTimeAway) {
    FramePacer p;
    p.beginFrame(1.0);
    p.beginFrame(1.016);
    p.restart();
    // Without the restart this gap of about 599 s would come out as the clamped 0.1.
    EXPECT_FLOAT_EQ(p.beginFrame(600.0), static_cast<float>(FramePacer::kNominalStep));
    EXPECT_FLOAT_EQ(p.beginFrame(600.02), 0.02f);
}

TEST(FramePacer, WaitFillsTheFrameUpToTheMinimumInterval) {
    FramePacer p(0.02);
    EXPECT_EQ(p.waitAfterFrame(3.0), 0.0) << "no frame started yet";
    p.beginFrame(10.0);
    // 5 ms of the 20 ms frame are used, so 15 ms remain.
    EXPECT_NEAR(p.waitAfterFrame(10.005), 0.015, 1e-9);
    EXPECT_NEAR(p.waitAfterFrame(10.0), 0.02, 1e-9);
    EXPECT_EQ(p.waitAfterFrame(10.02), 0.0);
    EXPECT_EQ(p.waitAfterFrame(10.5), 0.0) << "a slow frame does not wait";
}

}  // namespace
}  // namespace gh
