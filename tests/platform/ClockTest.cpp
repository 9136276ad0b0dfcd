/*
 * Checks the calendar arithmetic, the text form of a moment, and a clock that either follows the
 * system or runs on game time. The DateTime tests build moments from civil fields or text and
 * compare them after formatting, adding seconds or taking differences. The clock tests move one
 * Clock between its two modes: set() and advance() make it fake, useSystemTime() takes it back,
 * and tickGameTime() matters only while it is fake. Comparisons with the system clock allow two
 * seconds, because the two readings are taken at different moments.
 */
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>

namespace gh {
namespace {

// Builds a moment that the test expects to exist. A bad date is recorded as a failure and the
// default value is returned, because an ASSERT can't be used in a function that returns a value.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    const auto t = DateTime::fromCivil(y, mo, d, h, mi, s);
    EXPECT_TRUE(t.has_value()) << y << "-" << mo << "-" << d;
    return t.value_or(DateTime{});
}

TEST(DateTimeText, FormatsAndParsesBackEveryField) {
    struct Case {
        int y, mo, d, h, mi, s;
        const char* text;
    };
    // The rows cover the first and last year allowed, leap days including that of 2000, and both
    // sides of the epoch. 1969-12-31T23:59:59 is second -1, where a division that rounds toward
    // zero would land on the wrong day.
    for (const Case& c : std::initializer_list<Case>{
             {2026, 12, 23, 10, 0, 0, "2026-12-23T10:00:00"},
             {1970, 1, 1, 0, 0, 0, "1970-01-01T00:00:00"},
             {1969, 12, 31, 23, 59, 59, "1969-12-31T23:59:59"},
             {1, 1, 1, 0, 0, 0, "0001-01-01T00:00:00"},
             {9999, 12, 31, 23, 59, 59, "9999-12-31T23:59:59"},
             {2024, 2, 29, 7, 5, 9, "2024-02-29T07:05:09"},
             {2000, 2, 29, 12, 30, 45, "2000-02-29T12:30:45"},
             {2023, 3, 1, 0, 0, 1, "2023-03-01T00:00:01"},
         }) {
        SCOPED_TRACE(c.text);
        const DateTime t = at(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(formatDateTime(t), c.text);
        // An empty optional never equals a value, so this also fails if the text is rejected.
        EXPECT_EQ(parseDateTime(c.text), t);
        EXPECT_EQ(t.year(), c.y);
        EXPECT_EQ(t.month(), c.mo);
        EXPECT_EQ(t.day(), c.d);
        EXPECT_EQ(t.hour(), c.h);
        EXPECT_EQ(t.minute(), c.mi);
        EXPECT_EQ(t.second(), c.s);
    }
}

TEST(DateTimeText, AcceptsASpaceInsteadOfTheT) {
    EXPECT_EQ(parseDateTime("2026-12-23 10:00:00"), at(2026, 12, 23, 10));
}

TEST(DateTimeText, RejectsAnythingButTheExactFormOfARealMoment) {
    for (const char* text : {
             "2026-02-30T10:00:00",     // no such day
             "2026-04-31T10:00:00",     //
             "2026-13-01T10:00:00",     // no such month
             "2026-00-10T10:00:00",     //
             "2026-12-00T10:00:00",     //
             "2023-02-29T10:00:00",     // not a leap year
             "1900-02-29T10:00:00",     // centuries are not, unless divisible by 400
             "0000-01-01T00:00:00",     // before year 1
             "2026-12-23T24:00:00",     // no such hour
             "2026-12-23T25:00:00",     //
             "2026-12-23T10:60:00",     // no such minute
             "2026-12-23T10:00:60",     // no such second
             "2026-12-23T10:00:00Z",    // trailing junk
             "2026-12-23T10:00:00 ",    //
             "2026-12-23T10:00:00.000", //
             "2026-12-23T10:00:00+01:00",
             " 2026-12-23T10:00:00",    // leading junk
             "2026-12-23T10:00",        // too short
             "2026-12-23",              //
             "",                        //
             "2026-12-23t10:00:00",     // only 'T' or a space
             "2026/12/23T10:00:00",     // other separators
             "2026-12-23T10.00.00",     //
             "2026-1-23T10:00:00",      // digits not padded
             "+026-12-23T10:00:00",     // signs are not digits
             "2026-12-23T-1:00:00",     //
             "12/23/2026 10:00:00 AM",  // locale-looking forms
             "23.12.2026 10:00:00",     //
             "23/12/2026 10:00:00",     //
             "Wed, 23 Dec 2026 10:00:00",
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseDateTime(text).has_value());
    }
}

TEST(DateTime, FromCivilRejectsOutOfRangeFields) {
    struct Case {
        int y, mo, d, h, mi, s;
    };
    for (const Case& c : std::initializer_list<Case>{{2026, 2, 29, 0, 0, 0},
                                                      {2026, 6, 31, 0, 0, 0},
                                                      {2026, 12, 32, 0, 0, 0},
                                                      {2026, 1, 1, -1, 0, 0},
                                                      {2026, 1, 1, 0, -1, 0},
                                                      {2026, 1, 1, 0, 0, -1},
                                                      {0, 1, 1, 0, 0, 0},
                                                      {10000, 1, 1, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s);
        EXPECT_FALSE(DateTime::fromCivil(c.y, c.mo, c.d, c.h, c.mi, c.s).has_value());
    }
    // Fixes the origin of the count: second 0 is the start of 1970.
    EXPECT_EQ(DateTime::fromCivil(1970, 1, 1)->seconds, 0);
}

// Walking day by day across leap and non-leap years finds any slip in the calendar arithmetic.
TEST(DateTime, ConsecutiveDaysAreOneDayApartAcrossTwoCenturies) {
    DateTime previous = at(1899, 12, 31);
    for (int y = 1900; y <= 2100; ++y) {
        for (int mo = 1; mo <= 12; ++mo) {
            for (int d = 1; d <= 31; ++d) {
                const auto t = DateTime::fromCivil(y, mo, d, 0, 0, 0);
                if (!t) continue;
                ASSERT_EQ(*t - previous, 86400.0) << y << "-" << mo << "-" << d;
                ASSERT_EQ(t->year(), y);
                ASSERT_EQ(t->month(), mo);
                ASSERT_EQ(t->day(), d);
                previous = *t;
            }
        }
    }
}

TEST(DateTime, ArithmeticCrossesDayAndYearBoundaries) {
    struct Case {
        const char* from;
        double seconds;
        const char* to;
    };
    // Fractions round down, not toward zero: 1.9 adds one second, and -0.5 goes back a whole one
    // to 09:59:59. The last row steps back 365 days across the epoch, the exact length of 1969.
    for (const Case& c : std::initializer_list<Case>{
             {"2026-12-31T23:59:59", 1, "2027-01-01T00:00:00"},
             {"2024-02-28T12:00:00", 86400, "2024-02-29T12:00:00"},
             {"2023-02-28T12:00:00", 86400, "2023-03-01T12:00:00"},
             {"2026-12-23T10:00:00", 7200, "2026-12-23T12:00:00"},
             {"2026-12-23T10:00:00", 1.9, "2026-12-23T10:00:01"},
             {"2026-12-23T10:00:00", -0.5, "2026-12-23T09:59:59"},
             {"2026-12-23T00:00:00", -1, "2026-12-22T23:59:59"},
             {"1970-01-01T00:00:00", -86400 * 365.0, "1969-01-01T00:00:00"},
         }) {
        SCOPED_TRACE(c.from + std::string(" + ") + std::to_string(c.seconds));
        const DateTime from = parseDateTime(c.from).value();
        EXPECT_EQ(formatDateTime(from.plusSeconds(c.seconds)), c.to);
    }
}

TEST(DateTime, DateIsMidnightOfTheSameDayAndDifferencesAreSeconds) {
    const DateTime t = at(2026, 12, 23, 10, 11, 12);
    EXPECT_EQ(t.date(), at(2026, 12, 23));
    // This moment is -3600 seconds, and its midnight is -86400. Cutting toward zero would give the
    // first day of 1970 instead.
    EXPECT_EQ(at(1969, 12, 31, 23, 0, 0).date(), at(1969, 12, 31));
    // 36000 + 660 + 12 = 36672 seconds; the reverse difference has to be negative, not wrapped.
    EXPECT_EQ(t - t.date(), 10 * 3600 + 11 * 60 + 12);
    EXPECT_EQ(t.date() - t, -(10 * 3600 + 11 * 60 + 12));
    EXPECT_LT(t.date(), t);
    EXPECT_GT(at(2027, 1, 1), t);
}

// Each test gets a new Clock, so none starts with a time set by another.
class ClockTest : public ::testing::Test {
protected:
    Clock clock;
};

TEST_F(ClockTest, ReadsSystemLocalTimeUntilSet) {
    EXPECT_FALSE(clock.isFake());
    const DateTime before = Clock::systemNow();
    const DateTime now = clock.now();
    EXPECT_LE(std::abs(now - before), 2.0);
    clock.tickGameTime(3600);
    EXPECT_LE(std::abs(clock.now() - Clock::systemNow()), 2.0) << "game time must not move the system clock";
}

TEST_F(ClockTest, SetClockRunsWithGameTimeAndAdvances) {
    const DateTime start = at(2026, 12, 23, 10);
    clock.set(start);
    EXPECT_TRUE(clock.isFake());
    EXPECT_EQ(clock.now(), start);

    clock.tickGameTime(0.5);
    EXPECT_EQ(clock.now(), start) << "a fraction of a second does not show yet";
    // The half second from before must have been kept, though now() did not show it: 0.5 + 0.5
    // reaches the next whole second.
    clock.tickGameTime(0.5);
    EXPECT_EQ(clock.now(), start.plusSeconds(1));
    // 1/60 has no exact binary form, so sixty of them may add up to slightly less than 1. The
    // clock has to show the full second all the same.
    for (int frame = 0; frame < 60; ++frame) clock.tickGameTime(1.0 / 60.0);
    EXPECT_EQ(clock.now(), start.plusSeconds(2)) << "sixty 1/60 s frames make one second";

    // 10:00:02 plus 7200 seconds is 12:00:02. The three days taken off next leave the time of day
    // as it was.
    clock.advance(7200);
    EXPECT_EQ(formatDateTime(clock.now()), "2026-12-23T12:00:02");
    clock.advance(-3 * 86400.0);
    EXPECT_EQ(formatDateTime(clock.now()), "2026-12-20T12:00:02");

    clock.set(start);
    EXPECT_EQ(clock.now(), start) << "setting again starts over";
}

// advance() without a set() first takes the system time as its start and makes the clock fake.
// useSystemTime() then drops the added day.
TEST_F(ClockTest, AdvancingASystemClockStartsFromTheSystemTime) {
    clock.advance(86400);
    EXPECT_TRUE(clock.isFake());
    EXPECT_LE(std::abs(clock.now() - Clock::systemNow().plusSeconds(86400)), 2.0);
    clock.useSystemTime();
    EXPECT_FALSE(clock.isFake());
    EXPECT_LE(std::abs(clock.now() - Clock::systemNow()), 2.0);
}


}  // namespace
}  // namespace gh
