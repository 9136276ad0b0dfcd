/*
 * Tests a seeded generator whose int ranges leave out the upper end and whose float ranges include
 * both ends. A draw first takes a value forced by the test from the queue for its type and turns
 * to the generator only when that queue is empty. Draws are also recorded in a bounded log, which
 * is emptied by taking it, so tests take it once beforehand to start from nothing. The fixture
 * seeds with a fixed number, so the statistical checks see the same draws on each run.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <map>
#include <set>

#include "platform/core/Log.h"

namespace gh {
namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        logger().setEcho(false);
        // Some tests look for a warning in the shared log and others for its absence, so older
        // lines must go.
        logger().clear();
        rng.seed(20261223);
    }
    Random rng;
};

// {0, 1} can give only 0, and {-3, 2} gives the five values from -3 to 1. The last two cases put
// the range at the very ends of int, where careless arithmetic would overflow.
TEST_F(RandomTest, IntRangeStaysInsideHalfOpenRangeAndReachesEveryValue) {
    struct Case {
        int a, b;
    };
    for (const Case& c : std::initializer_list<Case>{{0, 1}, {0, 5}, {-3, 2}, {1, 15}, {INT_MIN, INT_MIN + 3},
                                                      {INT_MAX - 3, INT_MAX}}) {
        SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = rng.range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            seen.insert(v);
        }
        // The widest range here has 14 values, so 2000 draws are ample to see each one.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(static_cast<long long>(c.b) - c.a));
    }
}

TEST_F(RandomTest, FullIntSpanStaysInRange) {
    for (int i = 0; i < 1000; ++i) {
        // The width of this range is 2 to the 32nd minus 1, which does not fit in an int. Only the
        // upper end needs a check, as no int lies below INT_MIN.
        const int v = rng.range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST_F(RandomTest, IntDrawsAreRoughlyUniform) {
    std::map<int, int> counts;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) ++counts[rng.range(0, 10)];
    for (const auto& [value, n] : counts) {
        SCOPED_TRACE(value);
        // Each value is expected 2000 times and may be off by 400. The standard deviation is about
        // 42, so an even generator stays well within that.
        EXPECT_NEAR(n, draws / 10, draws / 10 / 5);
    }
}

TEST_F(RandomTest, EmptyOrInvertedIntRangeReturnsLowerArgumentAndKeepsForcedValues) {
    struct Case {
        int a, b;
    };
    // Queued as a probe: a range with nothing to draw from must not use it up.
    rng.forceInts({3});
    for (const Case& c : std::initializer_list<Case>{{5, 5}, {5, 2}, {-1, -7}, {0, 0}}) {
        SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
        // The first argument comes back even when it is the larger one: {5, 2} gives 5. The ends
        // are not swapped, unlike with floats.
        EXPECT_EQ(rng.range(c.a, c.b), c.a);
    }
    EXPECT_EQ(rng.forcedIntsLeft(), 1u);
    EXPECT_EQ(rng.range(0, 10), 3);
}

TEST_F(RandomTest, FloatRangeStaysInsideClosedRange) {
    struct Case {
        float a, b;
    };
    for (const Case& c : std::initializer_list<Case>{{0.f, 1.f}, {-2.5f, 2.5f}, {3.f, 3.f}, {10.f, 1.f}, {0.1f, 0.2f}}) {
        SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
        // Float ends may come in either order, so {10, 1} means the same interval as {1, 10}.
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        double sum = 0;
        for (int i = 0; i < 2000; ++i) {
            const float v = rng.range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            sum += v;
        }
        // The mean must lie within a twentieth of the width from the middle: for {10, 1} that is
        // 5.5 give or take 0.45. The small constant leaves room for rounding when the width is
        // zero.
        EXPECT_NEAR(sum / 2000, (double(lo) + hi) / 2, (double(hi) - lo) * 0.05 + 1e-6);
    }
}

TEST_F(RandomTest, ForcedFloatsCanBeBothEnds) {
    // A forced 2 is the upper end and still counts as inside, so no warning may appear.
    rng.forceFloats({1.f, 2.f});
    EXPECT_EQ(rng.range(1.f, 2.f), 1.f);
    EXPECT_EQ(rng.range(1.f, 2.f), 2.f);
    EXPECT_FALSE(logger().contains("outside"));
}

TEST_F(RandomTest, ForcedValuesComeOutInQueueOrderThenTheGeneratorTakesOver) {
    rng.forceInts({4, 1});
    // A second call adds to the queue and does not replace it, so the ints come out as 4, 1, 2.
    rng.forceInts({2});
    rng.forceFloats({0.25f});
    // The float is drawn first although ints were queued before it, which shows that the two
    // queues are separate.
    EXPECT_EQ(rng.range(0.f, 1.f), 0.25f);
    EXPECT_EQ(rng.range(0, 5), 4);
    EXPECT_EQ(rng.range(0, 5), 1);
    EXPECT_EQ(rng.range(0, 5), 2);
    EXPECT_EQ(rng.forcedIntsLeft(), 0u);

    // A fresh generator with the fixture's seed has made no draws. If its first value matches, the
    // four forced draws above did not move rng's own sequence.
    Random reference;
    reference.seed(20261223);
    EXPECT_EQ(rng.range(0, 1000000), reference.range(0, 1000000)) << "forced draws must not consume the generator";
}

TEST_F(RandomTest, ClearForcedDropsBothQueues) {
    rng.forceInts({7, 7});
    rng.forceFloats({0.5f});
    rng.clearForced();
    EXPECT_EQ(rng.forcedIntsLeft(), 0u);
    EXPECT_EQ(rng.forcedFloatsLeft(), 0u);
    // Drops older records, so the loop below judges only the two draws that follow.
    rng.takeDrawLog();
    rng.range(0, 100);
    rng.range(0.f, 1.f);
    for (const Random::Draw& d : rng.takeDrawLog()) EXPECT_FALSE(d.forced);
}

TEST_F(RandomTest, ForcedValueOutsideItsRangeIsReturnedAndWarnedAbout) {
    // 9 is just outside, because the upper end of an int range is excluded. The value is passed on
    // unchanged and not clamped; the log line is the only sign.
    rng.forceInts({9});
    EXPECT_EQ(rng.range(0, 9), 9);
    EXPECT_TRUE(logger().contains("forced int 9 lies outside [0, 9)"));
    rng.forceFloats({-1.f});
    EXPECT_EQ(rng.range(0.f, 1.f), -1.f);
    EXPECT_TRUE(logger().contains("forced float"));
}

TEST_F(RandomTest, DrawLogRecordsEveryDrawWithItsOriginAndEmptiesWhenTaken) {
    rng.takeDrawLog();
    rng.forceInts({2});
    const int forced = rng.range(0, 3);
    const int drawn = rng.range(10, 20);
    const float f = rng.range(0.5f, 1.5f);
    // Even a range with nothing to draw from leaves a record, with its lower end as the value and
    // not marked as forced.
    rng.range(4, 4);

    const auto log = rng.takeDrawLog();
    ASSERT_EQ(log.size(), 4u);
    struct Expect {
        bool isInt;
        // One record type serves both kinds of draw. A double holds these ints and floats exactly,
        // so the comparisons below can be exact.
        double a, b, value;
        bool forced;
    };
    const Expect expected[] = {{true, 0, 3, double(forced), true},
                               {true, 10, 20, double(drawn), false},
                               {false, 0.5, 1.5, double(f), false},
                               {true, 4, 4, 4, false}};
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].isInt, expected[i].isInt);
        EXPECT_EQ(log[i].a, expected[i].a);
        EXPECT_EQ(log[i].b, expected[i].b);
        EXPECT_EQ(log[i].value, expected[i].value);
        EXPECT_EQ(log[i].forced, expected[i].forced);
    }
    EXPECT_TRUE(rng.takeDrawLog().empty());
}

TEST_F(RandomTest, DrawLogIsBounded) {
    rng.takeDrawLog();
    // Goes ten draws past the capacity. Only the number of records kept is checked, not which
    // ones.
    for (std::size_t i = 0; i < Random::kDrawLogCapacity + 10; ++i) rng.range(0, 2);
    EXPECT_EQ(rng.takeDrawLog().size(), Random::kDrawLogCapacity);
}

TEST_F(RandomTest, SameSeedGivesSameSequenceAndOtherSeedsDiffer) {
    // Each call has a generator of its own, so nothing carries over between sequences. Ints and
    // floats alternate to cover both kinds of draw.
    auto sequence = [](std::uint64_t seed) {
        Random r;
        r.seed(seed);
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(r.range(0, 1000));
            out.push_back(r.range(-1.f, 1.f));
        }
        return out;
    };
    EXPECT_EQ(sequence(42), sequence(42));
    EXPECT_NE(sequence(42), sequence(43));

    Random r;
    r.seed(42);
    const auto first = sequence(42);
    // Moves the generator on, so that seeding again has something to undo.
    r.range(0, 1000);
    r.seed(42);
    EXPECT_EQ(r.range(0, 1000), first[0]) << "reseeding restarts the sequence";
    EXPECT_EQ(r.lastSeed(), 42u);
}


}  // namespace
}  // namespace gh
