/*
 * Keeps the championship cooldown running across sessions. On entry Start takes the stored
 * seconds, subtracts the time passed since the stored quit time, and either opens the championship
 * or starts a countdown of one tick per second. Each tick and each manual change goes through
 * SetTimerText, which also opens the championship once no whole second is left. The remaining time
 * lives in GlobalVariables, and the opening happens once per component.
 */
#include "menus/Timer.h"
#include "progress/GlobalVariables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/core/NumberText.h"
#include "platform/scene/Binder.h"
#include "platform/ui/Button.h"
#include "platform/core/Clock.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "progress/PreferenceKeys.h"

namespace gh {

// A reference, not a copy: each change here is at once a change of
// GlobalVariables::championshipCountdown, and the other way round.
float& Timer::counterTime = GlobalVariables::championshipCountdown;

namespace {

constexpr const char* kAvailable = "Available";
constexpr const char* kChefDeselected = "ChefDeselected";
constexpr const char* kChefBlue = "ChefBlue";

constexpr Color kWhite{1.f, 1.f, 1.f, 1.f};

std::string floatText(double f) { return shortestText(f); }

// A finite number held by an int or a text entry (a float entry is the caller's business).
std::optional<float> numberIn(const PreferenceStore::Entry& e) {
    if (e.type == PreferenceStore::Type::Int) return static_cast<float>(e.i);
    if (e.type != PreferenceStore::Type::Text) return std::nullopt;
    std::string_view t = e.s;
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!t.empty() && space(t.front())) t.remove_prefix(1);
    while (!t.empty() && space(t.back())) t.remove_suffix(1);
    auto f = readFloat(t);
    // Text can spell an infinity or a not-a-number, which would break the countdown's comparisons,
    // so such values count as no number.
    if (!f || !std::isfinite(*f)) return std::nullopt;
    return f;
}

std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

void Timer::describe(Binder<Timer>& b) {
    b.classField("counterTime", &Timer::counterTime);
    b.field("counterTimeStart", &Timer::counterTimeStart);
    b.field("hours", &Timer::hours);
    b.field("minutes", &Timer::minutes);
    b.field("seconds", &Timer::seconds);
    b.field("previousDateTimeString", &Timer::previousDateTimeString);
    b.field("currentDateTimeString", &Timer::currentDateTimeString);
    b.field("timerText", &Timer::timerText);
    b.field("Available", &Timer::Available);
    b.field("ChefDeselected", &Timer::ChefDeselected);

    b.op("SetTimerText", &Timer::SetTimerText);
    b.op("AddOrRemoveTime", &Timer::AddOrRemoveTime);
    b.op("StartTimer", &Timer::StartTimer);
    // Start launches the countdown by this name alone, so the string must be the same in both
    // places.
    b.sequence("TimerDecrease", &Timer::TimerDecrease);
}

// For 3725 seconds: h = 1, m = 62 - 60 = 2, s = 5, giving "01:02:05". Hours do not roll over into
// days, so 90000 gives "25:00:00". Expects a value of zero or more.
std::string Timer::cooldownText(int wholeSeconds) {
    const int h = wholeSeconds / 3600;
    const int m = wholeSeconds / 60 - 60 * h;
    const int s = wholeSeconds % 60;
    return twoDigits(h) + ":" + twoDigits(m) + ":" + twoDigits(s);
}

// ---------------------------------------------------------------------------------------------
// The cooldown check at menu entry

void Timer::Start() {
    constexpr const char* caller = "Timer.Start";
    PreferenceStore& store = prefs();
    if (!store.HasKey(keys::kChefTimer)) {
        // Never played and never quit with a cooldown. This write reaches the disk with the next save.
        store.SetInt(keys::kChefPlayed, 0);
        enterAvailableState(caller);
        return;
    }

    const PreferenceStore::Entry* quit = prefs().find(keys::kVremeQuit);
    // An entry of another type leaves the string empty; elapsedSinceSave looks the entry up again
    // to describe it in its report.
    previousDateTimeString = quit && quit->type == PreferenceStore::Type::Text ? quit->s : std::string();
    currentDateTimeString = formatDateTime(gh::clock().now());
    // Both date strings must be set before elapsedSinceSave, which reads them from the fields. The
    // stored value replaces whatever the shared countdown held.
    counterTime = storedCooldown();
    const double elapsed = elapsedSinceSave();
    logger().debug("Championship cooldown: " + floatText(elapsed) + " s passed from " + previousDateTimeString +
                   " to " + currentDateTimeString);
    // Subtracted in double so that a long absence is not rounded before the result is narrowed.
    // With 600 stored and 250 passed, 350 remain; with 700 passed the result is -100 and the
    // cooldown is over.
    counterTime = static_cast<float>(static_cast<double>(counterTime) - elapsed);

    if (counterTime > 0.f) {
        store.SetInt(keys::kChefPlayed, 0);
        store.Save();
        // The time left at entry, not the full cooldown, becomes the ceiling for AddOrRemoveTime.
        counterTimeStart = counterTime;
        SetTimerText();
        // Stops a countdown already running; two at once would take off two seconds for each one
        // that passes.
        StopSequence("TimerDecrease");
        StartSequence(std::string_view("TimerDecrease"));
        return;
    }
    logger().debug("Aktivan je championship");
    store.SetInt(keys::kChefPlayed, 1);
    store.Save();
    enterAvailableState(caller);
}

// Gives the stored seconds, at most kCooldownSeconds. A number kept as an int or as text is still
// used but reported; anything else counts as 0. A negative number passes through, and Start treats
// it as a finished cooldown.
float Timer::storedCooldown() {
    const PreferenceStore::Entry* e = prefs().find(keys::kChefTimer);
    if (!e) return 0.f;
    float value = 0.f;
    if (e->type == PreferenceStore::Type::Float && std::isfinite(e->f)) {
        value = e->f;
    } else if (std::optional<float> n = numberIn(*e)) {
        prefs().reportBadValue(keys::kChefTimer, "holds " + PreferenceStore::describe(*e) + ", not a float; read as " + floatText(*n));
        value = *n;
    } else {
        prefs().reportBadValue(keys::kChefTimer, "holds " + PreferenceStore::describe(*e) + ", not a finite number of seconds; the cooldown counts as over");
        return 0.f;
    }
    if (value > kCooldownSeconds) {
        prefs().reportBadValue(keys::kChefTimer, "holds " + PreferenceStore::describe(*e) + ", more than a cooldown of " +
                                       floatText(kCooldownSeconds) + " s; cut to that");
        value = kCooldownSeconds;
    }
    return value;
}

// Each failure returns 0, which leaves the stored cooldown whole: an unreadable date never
// shortens the wait.
double Timer::elapsedSinceSave() const {
    // The current time is read back from its text, so both ends of the subtraction have gone
    // through the same format.
    const std::optional<DateTime> now = parseDateTime(currentDateTimeString);
    if (!now) {
        logger().error("Timer: the clock reads " + currentDateTimeString +
                       ", which cannot be read back as a date-time; no time is counted as passed");
        return 0;
    }
    const PreferenceStore::Entry* quit = prefs().find(keys::kVremeQuit);
    const std::optional<DateTime> then = quit ? parseDateTime(previousDateTimeString) : std::nullopt;
    if (!then) {
        prefs().reportBadValue(keys::kVremeQuit, (quit ? "holds " + PreferenceStore::describe(*quit) : std::string("is absent")) +
                                       ", not a date-time like 2026-12-23T10:00:00; no time is counted as passed");
        return 0;
    }
    const double elapsed = *now - *then;
    if (elapsed < 0) {
        // The device clock was set back since the save: the cooldown must not grow from that.
        prefs().reportBadValue(keys::kVremeQuit, "holds " + previousDateTimeString + ", later than now (" + currentDateTimeString +
                                       "); no time is counted as passed");
        return 0;
    }
    return elapsed;
}

// ---------------------------------------------------------------------------------------------
// The countdown

// The tick that leaves less than a second ends it; the text already reads 00:00:00 then.
Sequence Timer::TimerDecrease() {
    // Starting from 2.5, the ticks leave 1.5 and then 0.5, where the loop ends. The condition is
    // read again after each wait, so time taken off by AddOrRemoveTime shortens the countdown.
    while (counterTime >= 1.f) {
        co_await wait(1.0);
        counterTime -= 1.f;
        SetTimerText();
    }
    // Usually SetTimerText has already entered the state and this call returns at once.
    enterAvailableState("Timer.TimerDecrease");
    prefs().Save();
    logger().debug("Moze da se igra");
}

int Timer::wholeSecondsLeft() {
    // Written as a negated comparison because a not-a-number fails every comparison and so lands
    // here too. With the upper limit below, the value always fits an int before the cast.
    if (!(counterTime > -1e9f)) return 0;  // far below zero, or not a number: nothing left
    return static_cast<int>(std::min(counterTime, 1e9f));
}

void Timer::SetTimerText() {
    logger().debug("TIMER JE " + floatText(counterTime));
    const int t = wholeSecondsLeft();
    // The fraction is cut off, so 0.4 seconds left already shows zeros and opens the championship.
    if (t <= 0) {
        hours = minutes = seconds = 0;
        showText("00:00:00");
        enterAvailableState("Timer.SetTimerText");
        return;
    }
    hours = t / 3600;
    minutes = t / 60 - 60 * hours;
    seconds = t % 60;
    showText(cooldownText(t));
}

void Timer::AddOrRemoveTime(int numerOfSeconds) {
    // A negative argument takes time off. Added time stops at the value from entry: with 300 left
    // of 350, adding 100 gives 350.
    counterTime = std::min(counterTime + static_cast<float>(numerOfSeconds), counterTimeStart);
    SetTimerText();
}

void Timer::StartTimer() {}

void Timer::showText(const std::string& text) {
    if (Text* label = timerText.get()) {
        label->text = text;
        return;
    }
    // Once: the countdown would repeat it every second.
    if (textFaultLogged_) return;
    textFaultLogged_ = true;
    engine().sceneFault("Timer.SetTimerText", "'" + gameObject().path() + "' has no timerText to show " + text);
}

// The state is entered once: the overlay it switches off can no longer be found by name afterwards.
void Timer::enterAvailableState(const char* caller) {
    if (available_) return;
    // Set before the lookups, so a missing object is not searched for and reported again on later
    // ticks.
    available_ = true;
    // A reference set in the scene wins over the search by name. A missing overlay does not stop
    // the button from being enabled below.
    GameObject* overlay = Available ? Available.get() : engine().Find(kAvailable, caller);
    if (overlay) overlay->SetActive(false);

    GameObject* button = ChefDeselected ? ChefDeselected.get() : engine().Find(kChefDeselected, caller);
    if (!button) return;
    // A missing Button is reported, and the picture is still whitened.
    if (auto* b = button->GetComponent<Button>()) b->interactable = true;
    else engine().sceneFault(caller, "'" + button->path() + "' has no Button");
    GameObject* picture = engine().FindBelow(*button, kChefBlue, caller);
    if (!picture) return;
    if (auto* image = picture->GetComponent<Image>()) image->color = kWhite;
    else engine().sceneFault(caller, "'" + picture->path() + "' has no Image");
}

}  // namespace gh
