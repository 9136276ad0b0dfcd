/*
 * Converts between calendar dates and a signed count of seconds from 1970-01-01, and supplies the
 * current time from the system or from a settable fake. The getters and formatting split the count
 * into a day number and a second of the day, then turn the day into a date. Parsing and system
 * readings both pass through DateTime::fromCivil, which does the range checks. The count holds
 * local wall time with no zone attached. A faked Clock reports a base time plus accumulated
 * seconds.
 */
#include "platform/core/Clock.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace gh {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Day number of a proleptic Gregorian date, 0 = 1970-01-01 (the well-known era-based formula).
constexpr std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // January and February count as months of the year before, so a leap day comes last in its
    // shifted year and moves no later month.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are biased to round down: year -1 gives
    // -400 / 400 = era -1.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<std::int64_t>(y - era * 400);
    // Days since 1 March: for 1 April, (153 * 1 + 2) / 5 + 1 - 1 = 31.
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int64_t year;
    int month;
    int day;
};

constexpr Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. Day 1460, the 29 February ending the fourth
    // year, gives (1460 - 1) / 365 = 3, still that year.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

constexpr bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr int daysInMonth(int y, int m) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

// Rounds down, so times before 1970 work: second -1 is day -1, second 86399 of it.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::int64_t dayNumber(const DateTime& t) { return floorDiv(t.seconds, kSecondsPerDay); }
std::int64_t secondOfDay(const DateTime& t) { return t.seconds - dayNumber(t) * kSecondsPerDay; }

// Reads exactly `count` ASCII digits at text[pos...].
std::optional<int> digits(std::string_view text, std::size_t pos, std::size_t count) {
    int v = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        // There is no bounds check here; the caller must have made sure that pos + count lies
        // within the text.
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

std::optional<DateTime> DateTime::fromCivil(int y, int mo, int d, int h, int mi, int s) {
    // The month is tested before daysInMonth() uses it as a table index.
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo)) return std::nullopt;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
    return DateTime{daysFromCivil(y, mo, d) * kSecondsPerDay + h * 3600 + mi * 60 + s};
}

int DateTime::year() const { return static_cast<int>(civilFromDays(dayNumber(*this)).year); }
int DateTime::month() const { return civilFromDays(dayNumber(*this)).month; }
int DateTime::day() const { return civilFromDays(dayNumber(*this)).day; }
int DateTime::hour() const { return static_cast<int>(secondOfDay(*this) / 3600); }
int DateTime::minute() const { return static_cast<int>(secondOfDay(*this) / 60 % 60); }
int DateTime::second() const { return static_cast<int>(secondOfDay(*this) % 60); }
DateTime DateTime::date() const { return DateTime{dayNumber(*this) * kSecondsPerDay}; }

DateTime DateTime::plusSeconds(double s) const {
    assert(std::isfinite(s) && "DateTime::plusSeconds needs a finite number of seconds");
    if (!std::isfinite(s)) return *this;
    // Floor moves a negative fraction back a whole second: -0.5 becomes -1.
    return DateTime{seconds + static_cast<std::int64_t>(std::floor(s))};
}

std::string formatDateTime(DateTime t) {
    const Civil c = civilFromDays(dayNumber(t));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02d:%02d:%02d", static_cast<long long>(c.year), c.month, c.day,
                  t.hour(), t.minute(), t.second());
    return buf;
}

std::optional<DateTime> parseDateTime(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS
    // 0123456789012345678
    if (text.size() != 19) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    const auto y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
    const auto h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    // Digits alone do not make a date; 2023-02-30 is turned down here.
    return DateTime::fromCivil(*y, *mo, *d, *h, *mi, *s);
}

DateTime Clock::systemNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // A leap second (tm_sec 60) is shown as the last second of its minute.
    const int sec = local.tm_sec > 59 ? 59 : local.tm_sec;
    const auto now =
        DateTime::fromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, sec);
    assert(now && "the system clock reads a date outside years 1..9999");
    return now.value_or(DateTime{});
}

DateTime Clock::now() const {
    // Frame steps such as 1/60 s do not add up to whole seconds exactly in binary; a microsecond of
    // slack keeps sixty such frames from reading as 0.999... s.
    return fake_ ? base_.plusSeconds(elapsed_ + 1e-6) : systemNow();
}

void Clock::set(DateTime t) {
    fake_ = true;
    base_ = t;
    elapsed_ = 0;
}

void Clock::advance(double seconds) {
    assert(std::isfinite(seconds) && "Clock::advance needs a finite number of seconds");
    // Freezes the present moment as the base, so the step counts from now.
    if (!fake_) set(systemNow());
    // Fractions add up here, since flooring each 1/60 s step into the base would never move it.
    elapsed_ += seconds;
}

void Clock::tickGameTime(double dt) {
    assert(std::isfinite(dt) && "Clock::tickGameTime needs a finite frame step");
    // System time moves by itself, so frame steps count only for a faked clock.
    if (fake_) elapsed_ += dt;
}

void Clock::useSystemTime() {
    fake_ = false;
    elapsed_ = 0;
}

Clock& clock() {
    static Clock instance;
    return instance;
}

}  // namespace gh
