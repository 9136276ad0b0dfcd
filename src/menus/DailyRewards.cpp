/*
 * Decides at Start whether this visit moves the stored reward day on, and pays that day's coins
 * when the player collects. Start reads the stored day and two stored dates, classify turns the
 * dates into a kind of visit, and nextDay gives the new day, which is saved before the panel is
 * shown. Collect later reads the class-wide LevelReward set there to choose between paying and
 * only marking. Pausing and quitting write the leaving time that a later Start compares with.
 */
#include "menus/DailyRewards.h"

#include "platform/core/Log.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneLookups.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "progress/GlobalVariables.h"

namespace gh {

std::array<int, 7> DailyRewards::DailyRewardAmount = {0, 100, 200, 300, 400, 500, 1000};
int DailyRewards::LevelReward = 0;

namespace {

constexpr const char* kWho = "DailyRewards";
constexpr const char* kLevelReward = "LevelReward";
constexpr const char* kVremeQuit = "VremeQuit";
constexpr const char* kRewardDate = "DailyRewardDate";
constexpr const char* kMoneyText = "AnimationHolder/Body/CoinsHolder/AnimationHolder/Text";

// A stored date-time, or nothing: absent, or (logged as a bad value) not a date-time text.
std::optional<DateTime> storedDateTime(const char* key, std::string* asRead = nullptr) {
    const PreferenceStore::Entry* e = prefs().find(key);
    if (!e) return std::nullopt;
    // The raw text is handed out before it is parsed, so lastPlayDate also receives a text that
    // then turns out not to be a date.
    if (asRead && e->type == PreferenceStore::Type::Text) *asRead = e->s;
    if (e->type == PreferenceStore::Type::Text)
        if (std::optional<DateTime> t = parseDateTime(e->s)) return t;
    prefs().reportBadValue(key, "holds " + PreferenceStore::describe(*e) +
                                    ", not a date-time like 2026-12-23T10:00:00; counted as no earlier visit");
    return std::nullopt;
}

// February's last day is taken as any day from the 28th on, whatever the year.
bool lastDayOfMonth(int month, int day) {
    switch (month) {
        case 1: case 3: case 5: case 7: case 8: case 10: case 12: return day == 31;
        case 4: case 6: case 9: case 11: return day == 30;
        default: return day >= 28;
    }
}

int storedCycleDay() {
    const PreferenceStore::Entry* e = prefs().find(kLevelReward);
    if (!e) return 0;
    // The range check keeps LevelReward within the indexes of DailyRewardAmount, 0 to 6. An absent
    // key gives 0 without a report.
    if (e->type == PreferenceStore::Type::Int && e->i >= 0 && e->i <= DailyRewards::kDays) return static_cast<int>(e->i);
    prefs().reportBadValue(kLevelReward, "holds " + PreferenceStore::describe(*e) + ", not a day 0..6; counted as 0");
    return 0;
}

}  // namespace

void DailyRewards::describe(Binder<DailyRewards>& b) {
    b.classField("LevelReward", &DailyRewards::LevelReward);
    b.field("rewardCompleted", &DailyRewards::rewardCompleted);
    b.field("panel", &DailyRewards::panel);
    b.field("moneyText", &DailyRewards::moneyText);
    b.field("lastPlayDate", &DailyRewards::lastPlayDate);
    b.field("timeQuitString", &DailyRewards::timeQuitString);
    b.op("TakeReward", &DailyRewards::TakeReward);
    b.op("TakeSixthReward", &DailyRewards::TakeSixthReward);
    b.op("Collect", &DailyRewards::Collect);
    b.op("HideAfterSixtDay", &DailyRewards::HideAfterSixtDay);
}

DailyRewards::Visit DailyRewards::classify(DateTime today, std::optional<DateTime> quit,
                                           std::optional<DateTime> lastMoved) {
    // This test comes first because the ones below dereference quit.
    if (!quit) return Visit::First;
    // A clock set back (or a day already counted) never moves the cycle a second time.
    if (today.date() < quit->date() || (lastMoved && today.date() <= lastMoved->date())) return Visit::Repeat;
    // A later year is settled by day numbers alone, before months are compared. From 2026-12-31 to
    // 2027-01-01 the years differ by 1 and the days are 31 and 1, so the visit is Consecutive.
    if (today.year() - quit->year() >= 1)
        return quit->day() == 31 && today.day() == 1 ? Visit::Consecutive : Visit::Broken;
    if (today.month() == quit->month()) {
        // Past dates and other years are ruled out by now, so the difference counts real days: the
        // 10th after the 9th gives 1 and moves on, the 12th after the 9th gives 3 and breaks the
        // run.
        const int d = today.day() - quit->day();
        return d <= 0 ? Visit::Repeat : d == 1 ? Visit::Consecutive : Visit::Broken;
    }
    // Here the month has changed within one year: 1 May after 30 April is Consecutive, while 2
    // May, or 1 May after 29 April, is Broken.
    if (today.day() != 1) return Visit::Broken;
    return lastDayOfMonth(quit->month(), quit->day()) ? Visit::Consecutive : Visit::Broken;
}

int DailyRewards::nextDay(int levelReward, Visit visit) {
    if (visit != Visit::Consecutive) return 1;
    // Day 5 gives 6, and day 6 wraps to 1. A stored 0 gives 1, the same as a broken run.
    return levelReward <= kDays - 1 ? levelReward + 1 : 1;
}

void DailyRewards::Start() {
    if (panel) moneyText = lookups::componentOn<Text>(engine().FindBelow(*panel, kMoneyText, kWho), "label", kWho);
    else engine().sceneFault(kWho, "no panel set on '" + gameObject().path() + "'");
    if (moneyText) moneyText->text = "0";

    const DateTime today = gh::clock().now();
    LevelReward = storedCycleDay();
    const std::optional<DateTime> quit = storedDateTime(kVremeQuit, &lastPlayDate);
    const Visit visit = classify(today, quit, storedDateTime(kRewardDate));
    // The leaving time is not written here; saveLeavingTime does that at the next pause or quit,
    // which gives a later Start something to compare with.
    if (visit == Visit::First) {
        LevelReward = 0;
        prefs().SetInt(kLevelReward, 0);
        prefs().Save();
        return;
    }
    if (visit == Visit::Repeat) return;
    LevelReward = nextDay(LevelReward, visit);
    prefs().SetInt(kLevelReward, LevelReward);
    // The date is saved with the new day, before anything is collected, so another Start on the
    // same date is a Repeat and cannot move the cycle twice.
    prefs().SetString(kRewardDate, formatDateTime(today.date()));
    prefs().Save();
    showPanel();
}

void DailyRewards::showPanel() {
    if (!panel) return;
    panel->SetActive(true);
    lookups::playState(panel.get(), "DailyRewardArrival", kWho);
    const std::string day = "Day" + std::to_string(LevelReward);
    if (Image* image = lookups::componentOn<Image>(engine().Find(day + "/Image", kWho), "image", kWho))
        image->color = Color{1.f, 1.f, 1.f, 1.f};
    lookups::playState(day, "DailyRewardDay", kWho);
}

void DailyRewards::TakeReward() {
    if (rewardCompleted) return;
    // The bounds also guard the array index: day 3 pays DailyRewardAmount[3], 300 coins, and day 0
    // starts no counter.
    if (LevelReward != kDays && LevelReward >= 1 && LevelReward < kDays)
        StartSequence(std::string("moneyCounter"), GlobalVariables::moneyCounter(DailyRewardAmount[LevelReward], moneyText));
    // Set whether or not a counter was started, so a second call returns at the top and cannot pay
    // again.
    rewardCompleted = true;
}

void DailyRewards::TakeSixthReward() { rewardCompleted = true; }

void DailyRewards::Collect() {
    // Must be read before the calls below, which set rewardCompleted; read afterwards it would be
    // false every time and the panel's departure would not be scheduled.
    const bool first = !rewardCompleted;
    if (LevelReward < kDays) TakeReward();
    else TakeSixthReward();
    if (first && !departing_) {
        departing_ = true;
        Invoke("HideAfterSixtDay", kDepartAfterCollectSeconds);
    }
}

void DailyRewards::HideAfterSixtDay() { lookups::playState(panel.get(), "DailyRewardDeparting", kWho); }

void DailyRewards::OnApplicationPause(bool paused) {
    if (paused) saveLeavingTime();
}

void DailyRewards::OnApplicationQuit() { saveLeavingTime(); }

void DailyRewards::saveLeavingTime() {
    // The cooldown and the leaving time are both set before the single Save, so the pair is
    // flushed together. Without a cooldown, ChefTimer is left as it is.
    if (std::optional<float> cooldown = GlobalVariables::championshipCooldownAtQuit()) prefs().SetFloat("ChefTimer", *cooldown);
    timeQuitString = formatDateTime(gh::clock().now());
    prefs().SetString(kVremeQuit, timeQuitString);
    prefs().Save();
}

}  // namespace gh
