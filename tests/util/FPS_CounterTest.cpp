// FPS_Counter: frames stepped by hand with chosen frame times. Frame times are binary fractions
// (1/8 s, 1/32 s) wherever a boundary is checked, so the sums are exact.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/ui/Text.h"
#include "util/FPS_Counter.h"
#include "util/UtilSceneTest.h"

namespace gh::test {
namespace {

constexpr Color kRed{1.f, 0.f, 0.f, 1.f};
constexpr Color kYellow{1.f, 0.92f, 0.016f, 1.f};
constexpr Color kGreen{0.f, 1.f, 0.f, 1.f};

class FpsCounterTest : public UtilSceneTest {
protected:
    void build(const std::string& interval = "0.5") {
        load("<object name=\"Fps\"><Text text=\"-\"/><FPS_Counter updateInterval=\"" + interval + "\"/></object>");
    }
    FPS_Counter& counter() { return *object("Fps").GetComponent<FPS_Counter>(); }
    Text& label() { return *object("Fps").GetComponent<Text>(); }
    // Runs `count` frames of `dt` seconds each, for every (dt, count) pair in order.
    void run(std::initializer_list<std::pair<float, int>> frames) {
        for (auto [dt, count] : frames)
            for (int i = 0; i < count; ++i) engine->runFrame(dt);
    }
};

TEST_F(FpsCounterTest, RefreshesOnTheFrameTheIntervalRunsOut) {
    build();
    run({{0.125f, 3}});  // 0.375 s: 0.125 s still to go
    EXPECT_EQ(label().text, "-");
    EXPECT_EQ(counter().frames, 3);
    EXPECT_FLOAT_EQ(counter().accum, 24.f);
    EXPECT_FLOAT_EQ(counter().timeleft, 0.125f);

    run({{0.125f, 1}});  // exactly 0.5 s: timeleft reaches 0
    EXPECT_EQ(label().text, "8.00 FPS");
    EXPECT_EQ(label().color, kRed);
    EXPECT_EQ(counter().frames, 0);
    EXPECT_EQ(counter().accum, 0.f);
    EXPECT_FLOAT_EQ(counter().timeleft, 0.5f);

    run({{0.03125f, 15}});  // 0.46875 s of the next interval
    EXPECT_EQ(label().text, "8.00 FPS");
    run({{0.03125f, 1}});
    EXPECT_EQ(label().text, "32.00 FPS");
    EXPECT_EQ(label().color, kGreen);
}

TEST_F(FpsCounterTest, AFrameThatOvershootsTheIntervalRefreshesAndRestartsTheFullInterval) {
    build();
    run({{0.25f, 1}, {0.375f, 1}});  // timeleft 0.5 - 0.25 - 0.375 < 0
    EXPECT_EQ(label().text, "3.33 FPS");  // (4 + 2.667) / 2
    EXPECT_FLOAT_EQ(counter().timeleft, 0.5f);
}

// The rate is the mean of time scale / frame time over the interval's frames. Mixes of 1/8 s and
// 1/32 s frames give exactly 15 (17 × 8 + 7 × 32 over 24 frames) and exactly 25 (7 × 8 + 17 × 32).
TEST_F(FpsCounterTest, ColourThresholds) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, int>> frames;
        const char* interval;
        const char* text;
        Color color;
    };
    const std::vector<Case> cases{
        {"14.99", {{1.f / 14.99f, 1}}, "0.01", "14.99 FPS", kRed},
        {"15", {{0.125f, 17}, {0.03125f, 7}}, "2.34375", "15.00 FPS", kYellow},
        {"24.99", {{1.f / 24.99f, 1}}, "0.01", "24.99 FPS", kYellow},
        {"25", {{0.125f, 7}, {0.03125f, 17}}, "1.40625", "25.00 FPS", kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.interval);
        for (auto [dt, count] : c.frames)
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(label().text, "-") << "refreshed early";
                engine->runFrame(dt);
            }
        EXPECT_EQ(label().text, c.text);
        EXPECT_EQ(label().color, c.color);
    }
}

// Game time runs faster under a time scale: the interval is game time, and time scale / frame time
// is the real frame rate.
TEST_F(FpsCounterTest, TimeScaleShortensTheIntervalButNotTheRate) {
    build();
    engine->timeScale = 2.f;
    run({{0.125f, 1}});
    EXPECT_EQ(label().text, "-");
    run({{0.125f, 1}});  // 2 × 0.25 s of game time
    EXPECT_EQ(label().text, "8.00 FPS");
}

TEST_F(FpsCounterTest, FramesWithoutGameTimeAreNotCounted) {
    build();
    run({{0.125f, 2}});
    engine->timeScale = 0.f;
    run({{0.125f, 10}});
    EXPECT_EQ(counter().frames, 2);
    EXPECT_EQ(label().text, "-");
    engine->timeScale = 1.f;
    run({{0.125f, 2}});
    EXPECT_EQ(label().text, "8.00 FPS");
}

TEST_F(FpsCounterTest, CountsWithoutALabel) {
    load("<object name=\"Fps\"><FPS_Counter/></object>");
    run({{0.125f, 4}});
    EXPECT_EQ(counter().frames, 0);
    EXPECT_FLOAT_EQ(counter().timeleft, 0.5f);
    EXPECT_TRUE(logger().contains("FPS_Counter"));
}

TEST(FpsCounterLabel, TwoDecimals) {
    struct Case {
        float fps;
        const char* text;
    };
    for (const Case& c : std::initializer_list<Case>{{60.f, "60.00 FPS"}, {59.999f, "60.00 FPS"}, {0.f, "0.00 FPS"},
                                                       {123.456f, "123.46 FPS"}, {7.5f, "7.50 FPS"}})
        EXPECT_EQ(FPS_Counter::label(c.fps), c.text);
}

}  // namespace
}  // namespace gh::test
