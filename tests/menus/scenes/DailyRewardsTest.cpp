// Daily rewards: the calendar rule from the day the app was last left to today (same day, next day,
// a missed day, month and year ends, the end of February in leap and other years, a clock set back),
// the six-day cycle, and on the shipped main menu the panel, the collect with its count-up, the
// amounts, the sixth day, a stored date that is no date, and the leaving time kept with the
// championship cooldown.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/GameComponents.h"
#include "menus/DailyRewards.h"
#include "platform/anim/Animator.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/GlobalVariables.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

using Visit = DailyRewards::Visit;
constexpr float kFrame = 1.f / 60;
const std::string kPanel = "Canvas/PopUps/DailyReward";

DateTime at(int y, int mo, int d, int h = 12) { return *DateTime::fromCivil(y, mo, d, h); }

TEST(DailyRewardsCalendar, TheVisitByTheDayLeftAndToday) {
    struct Case {
        DateTime left, today;
        Visit visit;
    };
    const Case cases[] = {
        {at(2026, 3, 10, 8), at(2026, 3, 10, 23), Visit::Repeat},        // same day, hours later
        {at(2026, 3, 10, 23), at(2026, 3, 11, 0), Visit::Consecutive},    // next day, an hour later
        {at(2026, 3, 10), at(2026, 3, 12), Visit::Broken},                // a day missed
        {at(2026, 1, 31), at(2026, 2, 1), Visit::Consecutive},
        {at(2026, 4, 30), at(2026, 5, 1), Visit::Consecutive},
        {at(2026, 4, 29), at(2026, 5, 1), Visit::Broken},
        {at(2026, 4, 30), at(2026, 5, 2), Visit::Broken},
        {at(2026, 2, 28), at(2026, 3, 1), Visit::Consecutive},            // not a leap year
        {at(2028, 2, 28), at(2028, 2, 29), Visit::Consecutive},           // leap year: the 29th follows
        {at(2028, 2, 29), at(2028, 3, 1), Visit::Consecutive},
        {at(2028, 2, 28), at(2028, 3, 1), Visit::Consecutive},            // February from the 28th on
        {at(2026, 2, 27), at(2026, 3, 1), Visit::Broken},
        {at(2026, 12, 31), at(2027, 1, 1), Visit::Consecutive},
        {at(2026, 12, 30), at(2027, 1, 1), Visit::Broken},
        {at(2026, 12, 31), at(2027, 1, 2), Visit::Broken},
        {at(2026, 3, 10), at(2026, 3, 9), Visit::Repeat},                 // clock set back a day
        {at(2027, 1, 5), at(2026, 1, 6), Visit::Repeat},                  // clock set back a year
        {at(2026, 3, 31), at(2026, 3, 1), Visit::Repeat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formatDateTime(c.left) + " → " + formatDateTime(c.today));
        EXPECT_EQ(DailyRewards::classify(c.today, c.left), c.visit);
    }
    EXPECT_EQ(DailyRewards::classify(at(2026, 3, 10), std::nullopt), Visit::First);
}

// The day the cycle last moved on is never paid again, whatever the leaving time says.
TEST(DailyRewardsCalendar, ADayAlreadyCountedIsARepeatVisit) {
    const DateTime left = at(2026, 3, 10), today = at(2026, 3, 11);
    EXPECT_EQ(DailyRewards::classify(today, left, at(2026, 3, 10)), Visit::Consecutive);
    EXPECT_EQ(DailyRewards::classify(today, left, at(2026, 3, 11)), Visit::Repeat);
    EXPECT_EQ(DailyRewards::classify(today, left, at(2026, 3, 12)), Visit::Repeat);
}

TEST(DailyRewardsCalendar, TheCycleMovesOnAndStartsAgainAfterTheSixthDay) {
    struct Case {
        int day;
        Visit visit;
        int next;
    };
    for (const Case& c : {Case{0, Visit::Consecutive, 1}, Case{1, Visit::Consecutive, 2}, Case{5, Visit::Consecutive, 6},
                          Case{6, Visit::Consecutive, 1}, Case{4, Visit::Broken, 1}, Case{6, Visit::Broken, 1}}) {
        EXPECT_EQ(DailyRewards::nextDay(c.day, c.visit), c.next) << c.day;
    }
}

class DailyRewardsSceneTest : public ::testing::Test {
protected:
    DailyRewardsSceneTest() {
        registerGameComponents();
        resetClassFields();
        prefs().open(eng.userDir() / "prefs.json");
        prefs().DeleteAll();
        GlobalVariables::tutorialPassed = true;
    }
    ~DailyRewardsSceneTest() override {
        prefs().reset();
        gh::clock().useSystemTime();
    }
    // The main menu entered on `today`, the app having been left at `left` (none: never).
    void enter(DateTime today, std::optional<DateTime> left, int cycleDay) {
        gh::clock().set(today);
        if (left) prefs().SetString("VremeQuit", formatDateTime(*left));
        prefs().SetInt("LevelReward", cycleDay);
        ASSERT_TRUE(eng->loadSceneNow("MainScene"));
        eng.frames(2, kFrame);
    }
    DailyRewards& rewards() { return *eng->Find("DailyRewards")->GetComponent<DailyRewards>(); }
    GameObject* obj(const std::string& path) { return eng->FindPath(path); }
    bool panelShown() { return obj(kPanel)->activeSelf(); }
    std::string amount() { return obj(kPanel + "/AnimationHolder/Body/CoinsHolder/AnimationHolder/Text")->GetComponent<Text>()->text; }
    // What the disk holds once this frame ends (progress is written at the end of its frame).
    int stored(const char* key) {
        prefs().saveIfRequested();
        PreferenceStore disk;
        disk.open(eng.userDir() / "prefs.json");
        return disk.GetInt(key, -1);
    }

    TestEngine eng;
};

TEST_F(DailyRewardsSceneTest, TheFirstRunEverShowsNoPanelAndStartsTheCycleAtZero) {
    enter(at(2026, 3, 10), std::nullopt, 4);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(DailyRewards::LevelReward, 0);
    EXPECT_EQ(stored("LevelReward"), 0);
}

TEST_F(DailyRewardsSceneTest, ADateThatIsNoDateCountsAsNoEarlierVisit) {
    gh::clock().set(at(2026, 3, 11));
    prefs().SetString("VremeQuit", "10/03/2026 21:15:00");
    prefs().SetInt("LevelReward", 3);
    ASSERT_TRUE(eng->loadSceneNow("MainScene"));
    eng.frames(2, kFrame);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(stored("LevelReward"), 0);
    EXPECT_TRUE(logger().contains("VremeQuit"));
    EXPECT_TRUE(logger().contains("counted as no earlier visit"));
}

TEST_F(DailyRewardsSceneTest, TheNextDayBringsThePanelWithItsDayLit) {
    enter(at(2026, 3, 11, 9), at(2026, 3, 10, 22), 2);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(DailyRewards::LevelReward, 3);
    EXPECT_EQ(stored("LevelReward"), 3);
    EXPECT_EQ(obj(kPanel)->GetComponent<Animator>()->currentState(), "DailyRewardArrival");
    GameObject* day = obj(kPanel + "/AnimationHolder/Body/DaysHolder/Day3");
    EXPECT_EQ(day->GetComponent<Animator>()->currentState(), "DailyRewardDay");
    EXPECT_EQ(day->childNamed("Image")->GetComponent<Image>()->color, (Color{1.f, 1.f, 1.f, 1.f}));
    EXPECT_NE(obj(kPanel + "/AnimationHolder/Body/DaysHolder/Day2/Image")->GetComponent<Image>()->color.a, 1.f);
    EXPECT_EQ(amount(), "0");
}

TEST_F(DailyRewardsSceneTest, CollectingPaysTheDayOnceWithTheAmountCountingUp) {
    struct Case {
        int day;  // the day of the cycle shown
        int paid;
    };
    for (const Case& c : {Case{1, 100}, Case{2, 200}, Case{3, 300}, Case{4, 400}, Case{5, 500}, Case{6, 0}}) {
        SCOPED_TRACE("day " + std::to_string(c.day));
        prefs().DeleteAll();
        GlobalVariables::coins = 50;
        enter(at(2026, 3, 11), at(2026, 3, 10), c.day - 1);
        ASSERT_EQ(DailyRewards::LevelReward, c.day);
        obj(kPanel + "/AnimationHolder/Body/ButtonCollect")->GetComponent<Button>()->click();
        EXPECT_EQ(GlobalVariables::coins, 50 + c.paid);
        EXPECT_EQ(stored("coins"), c.paid ? 50 + c.paid : -1);
        if (c.paid) {
            EXPECT_EQ(amount(), std::to_string(c.paid / 10)) << "counts up from 0 in tenths";
            eng.frames(1, 0.07f);
            EXPECT_EQ(amount(), std::to_string(2 * c.paid / 10));
        }
        eng.frames(60, kFrame);
        EXPECT_EQ(amount(), std::to_string(c.paid));
        rewards().Collect();
        rewards().TakeReward();
        EXPECT_EQ(GlobalVariables::coins, 50 + c.paid) << "a second tap pays nothing";
        eng.frames(30, kFrame);
        EXPECT_EQ(obj(kPanel)->GetComponent<Animator>()->currentState(), "DailyRewardDeparting");
    }
}

// The clock is set back a day and forward again: the day already paid is not paid a second time.
TEST_F(DailyRewardsSceneTest, AClockSetBackNeverPaysADayTwice) {
    GlobalVariables::coins = 0;
    enter(at(2026, 3, 11, 9), at(2026, 3, 10, 20), 0);
    rewards().Collect();
    EXPECT_EQ(GlobalVariables::coins, 100);
    gh::clock().set(at(2026, 3, 10, 9));
    eng->applicationPause(true);  // leaves on the 10th, as the clock now says
    eng->applicationPause(false);
    gh::clock().set(at(2026, 3, 11, 10));
    ASSERT_TRUE(eng->loadSceneNow("MainScene"));
    eng.frames(2, kFrame);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(DailyRewards::LevelReward, 1);
    EXPECT_EQ(GlobalVariables::coins, 100);
}

// Going to the background stores the time and, beside it, the championship cooldown left, so the
// timer that measures from that time keeps counting from the right value.
TEST_F(DailyRewardsSceneTest, GoingToTheBackgroundKeepsTheTimeAndTheCooldownTogether) {
    enter(at(2026, 3, 10, 10), std::nullopt, 0);
    prefs().SetFloat("ChefTimer", 7200.f);
    prefs().SetString("VremeQuit", formatDateTime(at(2026, 3, 10, 10)));
    gh::clock().set(at(2026, 3, 10, 10).plusSeconds(1800));
    eng->applicationPause(true);
    PreferenceStore disk;
    disk.open(eng.userDir() / "prefs.json");
    EXPECT_EQ(disk.GetString("VremeQuit"), "2026-03-10T10:30:00");
    EXPECT_NEAR(disk.GetFloat("ChefTimer"), 5400.f, 1.f);
    eng->applicationPause(false);
    EXPECT_EQ(disk.GetString("VremeQuit"), "2026-03-10T10:30:00") << "coming back writes nothing";
}

TEST_F(DailyRewardsSceneTest, WithNoCooldownStoredTheBackgroundSaveStartsNone) {
    enter(at(2026, 3, 10, 10), std::nullopt, 0);
    eng->applicationPause(true);
    PreferenceStore disk;
    disk.open(eng.userDir() / "prefs.json");
    EXPECT_FALSE(disk.HasKey("ChefTimer"));
    EXPECT_EQ(disk.GetString("VremeQuit"), "2026-03-10T10:00:00");
}

}  // namespace
}  // namespace gh::test
