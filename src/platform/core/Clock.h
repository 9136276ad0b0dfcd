#pragma once
// Local civil date-time, its one invariant text form, and the replaceable local clock.
//
// The text form is ISO 8601 local time without zone, "2026-12-23T10:00:00" (a space instead of the
// 'T' is accepted when reading). It is the only form the game writes and reads, so a device locale
// never changes what is stored.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gh {

// A local civil time to the second. `seconds` counts civil seconds since 1970-01-01T00:00:00 of the
// same (local) calendar: no zone and no daylight-saving shift is involved, every day has 86400 s.
// Years 1..9999 can be built and parsed; arithmetic may leave that range, which formatDateTime then
// writes with more digits and parseDateTime will not read back.
struct DateTime {
    std::int64_t seconds = 0;

    // Nothing when any field is out of range (month 1..12, day within the month, hour 0..23,
    // minute and second 0..59, year 1..9999).
    static std::optional<DateTime> fromCivil(int y, int mo, int d, int h = 0, int mi = 0, int s = 0);

    int year() const;
    int month() const;   // 1..12
    int day() const;     // 1..31
    int hour() const;    // 0..23
    int minute() const;  // 0..59
    int second() const;  // 0..59
    DateTime date() const;  // midnight of the same day

    // Moves by a finite number of seconds; a fractional part is floored (as a clock shows it).
    DateTime plusSeconds(double s) const;
    friend double operator-(DateTime a, DateTime b) { return static_cast<double>(a.seconds - b.seconds); }
    auto operator<=>(const DateTime&) const = default;
};

// "2026-12-23T10:00:00".
std::string formatDateTime(DateTime t);
// Exactly "YYYY-MM-DDTHH:MM:SS" (or with a space for the 'T'), nothing before or after, and a real
// calendar moment; anything else gives nothing.
std::optional<DateTime> parseDateTime(std::string_view text);

// The local clock. By default it reads the system's local time. Once set it is fake: it starts at the
// set moment and runs on with game time (tickGameTime) and explicit advances only, so tests and the
// driver control "now" completely. Not thread-safe: frame loop only.
class Clock {
public:
    DateTime now() const;
    // The system's local time, whatever the clock is set to.
    static DateTime systemNow();

    // From now on the clock is fake and reads t.
    void set(DateTime t);
    // Moves a fake clock by seconds (negative goes back); a system clock is first set to the system time.
    void advance(double seconds);
    // Called by the engine every frame with the frame's game-time step in seconds; moves a fake clock
    // only (a system clock runs by itself).
    void tickGameTime(double dt);
    bool isFake() const { return fake_; }
    // Back to the system's local time.
    void useSystemTime();

private:
    bool fake_ = false;
    DateTime base_;
    double elapsed_ = 0;  // seconds run since base_ was set; kept fractional so small frame steps add up
};

// The process-wide clock; lives for the whole run. Qualify it as gh::clock() outside the namespace:
// the C library has a ::clock() of its own.
Clock& clock();

}  // namespace gh
