// The championship cooldown on the main menu: the check at menu entry against the stored cooldown
// and its time, the once-per-second countdown and its end, the text form, time shifts, unusable
// stored values, and the class-wide countdown the quit save reads by name.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "menus/MenuLayerComponents.h"
#include "menus/Timer.h"
#include "platform/scene/Binder.h"
#include "platform/ui/Button.h"
#include "platform/core/Clock.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

// Drives Timer through a small main menu scene, with the clock set to a known moment and the
// preferences kept in the test engine's own folder. A typical case stores a cooldown with the time
// it was saved, enters the menu, lets frames pass, then reads the label, the overlay, the button
// and Timer::counterTime. The stored values have to be in place before enterMenu, because Timer
// checks them against the clock as the scene starts. The counter, the preferences and the clock
// outlive a single test, so the fixture resets them around every case.
constexpr float kFrame = 1.f / 60;
// One second at kFrame, so the two must change together.
constexpr int kSecond = 60;  // frames
const DateTime kNow = *DateTime::fromCivil(2026, 12, 23, 18, 0, 0);
// The scene's #808080ff as floats: 0x80 is 128, and 128 / 255 = 0.5019608. locked() compares the
// image with this value, so a new grey in the scene XML needs a new one here.
const Color kGrey{0.5019608f, 0.5019608f, 0.5019608f, 1.f};
const Color kWhite{1.f, 1.f, 1.f, 1.f};

// The mode button greyed and locked under its cooldown overlay, as the main menu ships it. With
// `wired` false the Timer's references are left empty.
std::string timerSceneXml(bool wired = true) {
    const std::string refs =
        wired ? " timerText=\"Modes/Available/TimerText\" Available=\"Modes/Available\" ChefDeselected=\"Modes/ChefDeselected\""
              : "";
    // The scene starts grey and not clickable, so a test that finds the available state knows that
    // Timer brought it about.
    return "<scene name=\"MainScene\">"
           "<object name=\"Modes\">"
           "<object name=\"ChefDeselected\"><Image color=\"#808080ff\"/><Button interactable=\"false\"/>"
           "<object name=\"ChefBlue\"><Image color=\"#808080ff\"/></object>"
           "</object>"
           "<object name=\"Available\"><object name=\"TimerText\"><Text text=\"--:--:--\"/></object></object>"
           "</object>"
           "<object name=\"ChampionshipTimer\"><Timer" + refs + "/></object>"
           "</scene>";
}

using Stored = std::variant<std::monostate, int, float, std::string>;  // monostate: key absent

// Writes the value under the type it holds, which lets a case put an int or a text where a float
// belongs.
void store(const std::string& key, const Stored& v) {
    if (std::holds_alternative<int>(v)) prefs().SetInt(key, std::get<int>(v));
    else if (std::holds_alternative<float>(v)) prefs().SetFloat(key, std::get<float>(v));
    else if (std::holds_alternative<std::string>(v)) prefs().SetString(key, std::get<std::string>(v));
    else prefs().DeleteKey(key);
}

// Counts back from kNow, not from the running clock: 60 gives 17:59:00 on the same day.
std::string secondsAgo(double s) { return formatDateTime(kNow.plusSeconds(-s)); }

class TimerTest : public ::testing::Test {
protected:
    // The preferences are emptied only after open() has pointed them at this engine's folder. The
    // clock is set here because the scene reads it as soon as it starts.
    TimerTest() {
        test::registerMenuLayerComponents();
        resetClassFields();
        prefs().open(eng.userDir() / "prefs.json");
        prefs().DeleteAll();
        gh::clock().set(kNow);
    }
    // prefs() and the clock are shared by the whole test program; without this the next test would
    // start with this one's file and time.
    ~TimerTest() override {
        prefs().reset();
        gh::clock().useSystemTime();
    }

    // A championship saved `secondsAgo` before now with `left` seconds of cooldown.
    static void saveCooldown(float left, double ago) {
        prefs().SetFloat("ChefTimer", left);
        prefs().SetString("VremeQuit", secondsAgo(ago));
        prefs().Save();
    }

    // Enters the menu: the scene starts in the first frame.
    Timer* enterMenu(bool wired = true) {
        eng.load(timerSceneXml(wired));
        eng.frames(1, kFrame);
        GameObject* holder = eng->FindPath("ChampionshipTimer");
        // Null when the object or its Timer is missing, so callers assert on the result before
        // they go on.
        return holder ? holder->GetComponent<Timer>() : nullptr;
    }
    // Rounds to whole frames, 2.5 s being 150 of them; a plain cast would drop a frame whenever
    // the product lands just under a whole number.
    void seconds(double s) { eng.frames(static_cast<int>(std::lround(s * kSecond)), kFrame); }

    std::string text() { return eng->FindPath("Modes/Available/TimerText")->GetComponent<Text>()->text; }
    // Overlay gone, button clickable, its image white; anything less is not the available state.
    bool available() {
        GameObject* overlay = eng->FindPath("Modes/Available");
        GameObject* button = eng->FindPath("Modes/ChefDeselected");
        const bool off = !overlay->activeSelf();
        const bool clickable = button->GetComponent<Button>()->interactable;
        const bool white = eng->FindPath("Modes/ChefDeselected/ChefBlue")->GetComponent<Image>()->color == kWhite;
        // The three signs must agree, either all true or all false. A half-switched menu is
        // therefore reported even where the caller expects false.
        EXPECT_TRUE(off == clickable && clickable == white)
            << "partly available: overlay off " << off << ", clickable " << clickable << ", white " << white;
        return off && clickable && white;
    }
    // Not the opposite of available(): a mixed state makes both return false.
    bool locked() {
        return eng->FindPath("Modes/Available")->activeSelf() &&
               !eng->FindPath("Modes/ChefDeselected")->GetComponent<Button>()->interactable &&
               eng->FindPath("Modes/ChefDeselected/ChefBlue")->GetComponent<Image>()->color == kGrey;
    }
    // What the store file holds, not the store's memory.
    std::optional<int> chefPlayedOnDisk() {
        // A second store opened on the same file sees only what was really written. The empty
        // optional keeps an absent key apart from any stored number.
        PreferenceStore disk;
        disk.open(eng.userDir() / "prefs.json");
        if (!disk.HasKey("ChefPlayed")) return std::nullopt;
        return disk.GetInt("ChefPlayed", -1);
    }

    // Built before the constructor body runs and destroyed after the destructor body, so both may
    // use it.
    TestEngine eng;
};

TEST_F(TimerTest, WithoutAStoredCooldownTheChampionshipIsAvailableAtOnce) {
    ASSERT_NE(enterMenu(), nullptr);
    EXPECT_TRUE(available());
    // The fallback of -1 shows that Timer wrote the 0 itself, as DeleteAll had removed the key.
    EXPECT_EQ(prefs().GetInt("ChefPlayed", -1), 0);
    EXPECT_FLOAT_EQ(Timer::counterTime, Timer::kCooldownSeconds);  // nothing loaded: the default stays
    EXPECT_FALSE(logger().contains("Moze da se igra"));  // no countdown ran
}

TEST_F(TimerTest, UnwiredReferencesFallBackToTheObjectsOfThoseNames) {
    ASSERT_NE(enterMenu(false), nullptr);
    EXPECT_TRUE(available());
    // With no cooldown there is nothing to count, so the label keeps the scene's own text.
    EXPECT_EQ(text(), "--:--:--");
}

struct Reopen {
    const char* what;
    float left;         // stored cooldown, s
    double ago;         // since it was stored, s
    const char* shows;  // the label; "--:--:--" is the scene's own text
    bool available;
    // The value expected under "ChefPlayed" after entry: 1 when the cooldown ran out while the
    // game was closed, otherwise 0.
    int chefPlayed;
};

// GoogleTest finds this through the namespace of its argument and prints the case's name on
// failure instead of its raw bytes.
void PrintTo(const Reopen& c, std::ostream* os) { *os << c.what; }

class TimerReopenTest : public TimerTest, public ::testing::WithParamInterface<Reopen> {};

// What is left is the stored cooldown minus its age: 7200 - 1800 = 5400 s shows 01:30:00, and 600
// - 100 = 500 s shows 00:08:20. A remainder of exactly zero already counts as over.
TEST_P(TimerReopenTest, TheStoredCooldownLessTheWallClockTimeIsWhatIsLeft) {
    const Reopen& c = GetParam();
    saveCooldown(c.left, c.ago);
    ASSERT_NE(enterMenu(), nullptr);
    EXPECT_EQ(text(), c.shows);
    if (c.available) {
        EXPECT_TRUE(available());
    } else {
        EXPECT_TRUE(locked());
    }
    // The log line goes with ChefPlayed, not with availability. With 0.5 s left the cooldown has
    // not run out, so neither appears, yet no whole second remains and the button is available.
    EXPECT_EQ(logger().contains("Aktivan je championship"), c.chefPlayed == 1);
    EXPECT_EQ(prefs().GetInt("ChefPlayed", -1), c.chefPlayed);
    // Nothing here saves after the menu is entered, so the value must have reached the file during
    // that first frame.
    EXPECT_EQ(chefPlayedOnDisk(), c.chefPlayed);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Entries, TimerReopenTest,
    ::testing::Values(Reopen{"JustPlayed", 7200.f, 0, "02:00:00", false, 0},
                      Reopen{"HalfAnHourLater", 7200.f, 1800, "01:30:00", false, 0},
                      Reopen{"ASecondBeforeTheEnd", 7200.f, 7199, "00:00:01", false, 0},
                      Reopen{"ExactlyTwoHoursLater", 7200.f, 7200, "--:--:--", true, 1},
                      Reopen{"MoreThanTwoHoursLater", 7200.f, 7201, "--:--:--", true, 1},
                      Reopen{"DaysLater", 7200.f, 3 * 86400.0, "--:--:--", true, 1},
                      Reopen{"QuitWithTenMinutesLeft", 600.f, 100, "00:08:20", false, 0},
                      Reopen{"FractionOfASecondLeft", 0.5f, 0, "00:00:00", true, 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(TimerTest, CountsDownOncePerSecondWhileTheMenuRuns) {
    saveCooldown(7200.f, 1800);
    ASSERT_NE(enterMenu(), nullptr);
    ASSERT_EQ(text(), "01:30:00");
    // With the frame spent in enterMenu this makes 59 frames, just short of a second, and the next
    // two make 61. Keeping a frame away from the boundary on either side stops rounding in the
    // summed frame times from deciding the result.
    eng.frames(kSecond - 2, kFrame);
    EXPECT_EQ(text(), "01:30:00");
    eng.frames(2, kFrame);
    EXPECT_EQ(text(), "01:29:59");
    eng.frames(kSecond - 2, kFrame);
    EXPECT_EQ(text(), "01:29:59");
    eng.frames(2, kFrame);
    EXPECT_EQ(text(), "01:29:58");
    EXPECT_FLOAT_EQ(Timer::counterTime, 5398.f);
    EXPECT_TRUE(locked());
}

TEST_F(TimerTest, TheLastTickMakesTheChampionshipAvailable) {
    saveCooldown(3.f, 0);
    ASSERT_NE(enterMenu(), nullptr);
    EXPECT_EQ(text(), "00:00:03");
    // 151 frames since entry, about 2.52 s, hold two ticks, so 3 s has become 1.
    seconds(2.5);
    EXPECT_EQ(text(), "00:00:01");
    EXPECT_TRUE(locked());
    EXPECT_FALSE(logger().contains("Moze da se igra"));
    seconds(0.1);
    EXPECT_TRUE(locked()) << "one second left";
    // Brings the total to 187 frames, about 3.12 s, which is past the third tick.
    seconds(0.5);
    EXPECT_EQ(text(), "00:00:00");
    EXPECT_TRUE(available());
    EXPECT_TRUE(logger().contains("Moze da se igra"));
    EXPECT_FLOAT_EQ(Timer::counterTime, 0.f);
    seconds(3);
    EXPECT_FLOAT_EQ(Timer::counterTime, 0.f) << "the countdown ended with the cooldown";
}

// The lookup by name has to serve the end of the countdown too, not just the check at entry.
TEST_F(TimerTest, AnUnwiredTimerEndsItsCountdownOnTheObjectsOfThoseNames) {
    saveCooldown(1.f, 0);
    ASSERT_NE(enterMenu(false), nullptr);
    EXPECT_FALSE(available());
    seconds(1.5);
    EXPECT_TRUE(available());
}

struct Shown {
    float left;
    const char* text;
    int h, m, s;
    bool available;
};

TEST_F(TimerTest, TheTextShowsHoursMinutesAndSecondsOfWholeSecondsLeft) {
    saveCooldown(7200.f, 0);
    Timer* found = enterMenu();
    ASSERT_NE(found, nullptr);
    Timer& timer = *found;
    // The text comes from whole seconds with the fraction dropped: 599.9 counts as 599, or 9 * 60
    // + 59, and 0.99 counts as 0 and so is available. The available rows stand last, so no row
    // relies on the button being locked again.
    const std::vector<Shown> cases = {
        {7200.f, "02:00:00", 2, 0, 0, false}, {5025.f, "01:23:45", 1, 23, 45, false},
        {3600.f, "01:00:00", 1, 0, 0, false}, {3599.f, "00:59:59", 0, 59, 59, false},
        {600.f, "00:10:00", 0, 10, 0, false}, {599.9f, "00:09:59", 0, 9, 59, false},
        {60.f, "00:01:00", 0, 1, 0, false},   {59.f, "00:00:59", 0, 0, 59, false},
        {10.f, "00:00:10", 0, 0, 10, false},  {1.f, "00:00:01", 0, 0, 1, false},
        {0.99f, "00:00:00", 0, 0, 0, true},   {0.f, "00:00:00", 0, 0, 0, true},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.left);
        // The counter is set directly and no frame runs in this loop, so the countdown cannot
        // change it before the text is read.
        Timer::counterTime = c.left;
        timer.SetTimerText();
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(timer.hours, c.h);
        EXPECT_EQ(timer.minutes, c.m);
        EXPECT_EQ(timer.seconds, c.s);
        EXPECT_EQ(available(), c.available);
    }
}

struct Shift {
    const char* what;
    // Seconds to add to the cooldown; a negative number shortens it.
    int by;
    const char* shows;
    bool available;
};

void PrintTo(const Shift& c, std::ostream* os) { *os << c.what; }

class TimerShiftTest : public TimerTest, public ::testing::WithParamInterface<Shift> {};

// Started at 00:10:00 and counted down to 00:09:57 before the shift.
TEST_P(TimerShiftTest, ShiftsTheCooldownNeverAboveItsStart) {
    const Shift& c = GetParam();
    saveCooldown(600.f, 0);
    Timer* found = enterMenu();
    ASSERT_NE(found, nullptr);
    Timer& timer = *found;
    // 211 frames since entry, about 3.52 s, make three ticks and leave 597 s.
    seconds(3.5);
    ASSERT_EQ(text(), "00:09:57");
    timer.AddOrRemoveTime(c.by);
    EXPECT_EQ(text(), c.shows);
    EXPECT_EQ(available(), c.available);
    // The start is the upper limit for shifts, so a shift must not move it.
    EXPECT_FLOAT_EQ(timer.counterTimeStart, 600.f);
}

// From 597 s, adding 3 gives exactly 600, and adding 100 would give 697 but stops at 600. Taking
// off 57 leaves 540, shown as 00:09:00, while -100000 stops at zero instead of going negative.
INSTANTIATE_TEST_SUITE_P(Shifts, TimerShiftTest,
                         ::testing::Values(Shift{"BackToTheStartExactly", 3, "00:10:00", false},
                                           Shift{"CappedAtTheStart", 100, "00:10:00", false},
                                           Shift{"UnderTheStart", 2, "00:09:59", false},
                                           Shift{"Shortened", -57, "00:09:00", false},
                                           Shift{"ToOneSecond", -596, "00:00:01", false},
                                           Shift{"ToNothing", -597, "00:00:00", true},
                                           Shift{"FarBelowNothing", -100000, "00:00:00", true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(TimerTest, ShiftingTheCooldownToNothingEndsTheCountdownWithinASecond) {
    saveCooldown(600.f, 0);
    Timer* found = enterMenu();
    ASSERT_NE(found, nullptr);
    Timer& timer = *found;
    timer.AddOrRemoveTime(-1000);
    EXPECT_TRUE(available());
    // The button is free as soon as the shift is made, but the log line comes from the running
    // countdown, which needs its next tick to notice.
    seconds(1.5);
    EXPECT_TRUE(logger().contains("Moze da se igra"));
    EXPECT_EQ(text(), "00:00:00");
}

TEST_F(TimerTest, TheShiftAndTheStartAreBoundOperations) {
    saveCooldown(600.f, 0);
    Timer* found = enterMenu();
    ASSERT_NE(found, nullptr);
    Timer& timer = *found;
    // Called by name, as a scene binding would do it; the result is true only if the operation was
    // found. 600 - 120 = 480 s shows 00:08:00.
    EXPECT_TRUE(eng->callOnObject(timer.gameObject(), "AddOrRemoveTime", Value(-120)));
    EXPECT_EQ(text(), "00:08:00");
    EXPECT_TRUE(eng->callOnObject(timer.gameObject(), "StartTimer", Value()));
    EXPECT_EQ(text(), "00:08:00");
    // One tick fits into this time. Two countdowns side by side would have taken off two seconds
    // and shown 00:07:58.
    seconds(1.5);
    EXPECT_EQ(text(), "00:07:59") << "StartTimer starts no second countdown";
}

struct BadValue {
    const char* what;
    Stored chefTimer;
    Stored vremeQuit;
    const char* shows;      // nullptr: available
    const char* logged;     // in an error line naming the key
};

void PrintTo(const BadValue& c, std::ostream* os) { *os << c.what; }

class TimerBadValueTest : public TimerTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(TimerBadValueTest, AnUnusableStoredValueIsReportedAndPlayGoesOn) {
    const BadValue& c = GetParam();
    store("ChefTimer", c.chefTimer);
    store("VremeQuit", c.vremeQuit);
    prefs().Save();
    // Taken just before entry, so errors logged earlier cannot satisfy the search below.
    const auto cursor = logger().nextIndex();
    ASSERT_NE(enterMenu(), nullptr);
    if (c.shows) {
        EXPECT_TRUE(locked());
        EXPECT_EQ(text(), c.shows);
    } else {
        EXPECT_TRUE(available());
    }
    bool reported = false;
    for (const auto& line : logger().linesSince(cursor))
        reported |= line.level == LogLevel::Error && line.text.find(c.logged) != std::string::npos;
    EXPECT_TRUE(reported) << "no error with " << c.logged;
    // An infinite counter would never reach zero, and the mode would stay locked for good.
    EXPECT_TRUE(std::isfinite(Timer::counterTime));
}

// A quit time that cannot be used counts as no time passed, so the full 600 s remain. A cooldown
// of the wrong type that still reads as a number is used: 600 - 60 = 540 s. One that gives no
// finite number leaves the mode available, and 90000 s is cut to 7200.
INSTANTIATE_TEST_SUITE_P(
    Values, TimerBadValueTest,
    ::testing::Values(
        BadValue{"QuitTimeNotADate", 600.f, std::string("yesterday"), "00:10:00", "\"VremeQuit\": holds the text 'yesterday'"},
        BadValue{"QuitTimeAnInt", 600.f, 17, "00:10:00", "\"VremeQuit\": holds the int 17"},
        BadValue{"QuitTimeAbsent", 600.f, std::monostate{}, "00:10:00", "\"VremeQuit\": is absent"},
        BadValue{"QuitTimeInTheFuture", 600.f, formatDateTime(kNow.plusSeconds(3600)), "00:10:00",
                 "later than now"},
        BadValue{"CooldownAnInt", 600, secondsAgo(60), "00:09:00", "\"ChefTimer\": holds the int 600"},
        BadValue{"CooldownANumberText", std::string("600"), secondsAgo(60), "00:09:00",
                 "\"ChefTimer\": holds the text '600'"},
        BadValue{"CooldownNotANumber", std::string("soon"), secondsAgo(60), nullptr,
                 "\"ChefTimer\": holds the text 'soon'"},
        BadValue{"CooldownInfinite", INFINITY, secondsAgo(60), nullptr, "\"ChefTimer\": holds the float inf"},
        BadValue{"CooldownLongerThanTwoHours", 90000.f, secondsAgo(0), "02:00:00", "more than a cooldown of 7200 s"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(TimerTest, TheQuitSaveReadsTheCountdownByName) {
    saveCooldown(600.f, 0);
    ASSERT_NE(enterMenu(), nullptr);
    seconds(2.5);
    // The lookup goes by these two strings, so renaming the registered class or field breaks the
    // reader without a compile error.
    const ClassFieldInfo* field = TypeRegistry::instance().findClassField("Timer", "counterTime");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->get);
    // Two ticks fit into the 2.5 s, and 600 - 2 = 598.
    EXPECT_DOUBLE_EQ(field->get().asDouble(), 598.0);
    resetClassFields();
    EXPECT_FLOAT_EQ(Timer::counterTime, Timer::kCooldownSeconds);
}

}  // namespace
}  // namespace gh::test
