// Easing curves of animation tracks: values at the ends and the middle, names, clamping.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Easing.h"

namespace gh {
namespace {

struct EaseCase {
    const char* name;
    float at0, atHalf, at1;
};

// Middle values worked out by hand from the curve formulas (back: overshoot 1.70158; bounce:
// 7.5625 (u - 1.5/2.75)^2 + 0.75; elastic: 2^-5 sin(4.25 * 2pi/3) + 1).
const EaseCase kCases[] = {
    {"linear", 0.f, 0.5f, 1.f},
    {"step", 0.f, 0.f, 1.f},
    {"inQuad", 0.f, 0.25f, 1.f},
    {"outQuad", 0.f, 0.75f, 1.f},
    {"inOutQuad", 0.f, 0.5f, 1.f},
    {"inCubic", 0.f, 0.125f, 1.f},
    {"outCubic", 0.f, 0.875f, 1.f},
    {"inOutCubic", 0.f, 0.5f, 1.f},
    {"inBack", 0.f, -0.0876975f, 1.f},
    {"outBack", 0.f, 1.0876975f, 1.f},
    {"outBounce", 0.f, 0.765625f, 1.f},
    {"outElastic", 0.f, 1.015625f, 1.f},
};

TEST(AnimatorEasing, ValuesAtStartMiddleAndEnd) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto ease = easeFromName(c.name);
        ASSERT_TRUE(ease.has_value());
        EXPECT_NEAR(applyEase(*ease, 0.f), c.at0, 1e-5f);
        EXPECT_NEAR(applyEase(*ease, 0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(applyEase(*ease, 1.f), c.at1, 1e-5f);
    }
}

TEST(AnimatorEasing, QuarterPointsSeparateInAndOutCurves) {
    // At u = 0.25 the in-out curves follow their "in" half and mirror at 0.75.
    const struct {
        const char* name;
        float at25, at75;
    } cases[] = {
        {"inOutQuad", 0.125f, 0.875f},
        {"inOutCubic", 0.0625f, 0.9375f},
        {"inQuad", 0.0625f, 0.5625f},
        {"outQuad", 0.4375f, 0.9375f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ease e = *easeFromName(c.name);
        EXPECT_NEAR(applyEase(e, 0.25f), c.at25, 1e-5f);
        EXPECT_NEAR(applyEase(e, 0.75f), c.at75, 1e-5f);
    }
}

TEST(AnimatorEasing, ProgressOutsideTheSegmentIsClamped) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Ease e = *easeFromName(c.name);
        EXPECT_NEAR(applyEase(e, -3.f), 0.f, 1e-6f);
        EXPECT_NEAR(applyEase(e, 7.f), 1.f, 1e-6f);
    }
}

TEST(AnimatorEasing, NamesRoundTripAndUnknownNamesAreRejected) {
    for (const auto& c : kCases) EXPECT_EQ(easeName(*easeFromName(c.name)), std::string(c.name));
    EXPECT_FALSE(easeFromName("InQuad").has_value());  // names are case-sensitive
    EXPECT_FALSE(easeFromName("bounce").has_value());
    EXPECT_FALSE(easeFromName("").has_value());
}

}  // namespace
}  // namespace gh
