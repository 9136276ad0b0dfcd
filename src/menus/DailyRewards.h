#pragma once
// DailyRewards: coins for playing on consecutive calendar days, in a six-day cycle.
//
// When the main menu starts, today's date (the local clock) is compared with "VremeQuit", the moment
// the app last went to the background or quit. Only calendar fields count, never hours:
//   - no "VremeQuit" (or one that is no date-time: logged): no earlier visit; the cycle is stored as 0
//     and no panel shows;
//   - the same day, or any day not after the last one the cycle moved on ("DailyRewardDate") or
//     before the day left (a clock set backwards): a repeat visit, nothing changes;
//   - the next day: the next day of the month, or a 1st after the last day of the month left
//     (February's from the 28th on), or, in a later year, a 1st after a 31st. Month numbers are not
//     compared, so a 1st after any earlier month's last day counts too. The cycle moves on one day,
//     after day 6 back to day 1;
//   - any other day: the cycle starts again at day 1.
// When the cycle moved, the panel "DailyReward" arrives with that day's card lit and breathing, and
// its collect button pays the day once: 100, 200, 300, 400, 500 coins for days 1–5 (counted up on the
// panel's amount, paid and stored at once); day 6 pays nothing but is marked taken. The panel leaves
// kDepartAfterCollectSeconds after the collect.
//
// When the app goes to the background, and at quit, "VremeQuit" becomes now, together with the
// championship cooldown left under "ChefTimer" (when one is stored), so the championship timer that
// measures from "VremeQuit" never loses the time before it.
//
// Units: coins, seconds. LevelReward and DailyRewardAmount are class-wide; the panel references are
// scene objects (the component sits beside the panel, which starts inactive).
#include <array>
#include <optional>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace gh {

template <class T>
class Binder;

class DailyRewards final : public Component {
public:
    static void describe(Binder<DailyRewards>& b);

    static constexpr int kDays = 6;
    static constexpr double kDepartAfterCollectSeconds = 1.2;  // the count-up takes 0.7 s

    static std::array<int, 7> DailyRewardAmount;  // coins by day number; day 6's 1000 is never paid
    static int LevelReward;                       // day of the cycle: 0 before any reward, then 1..6

    bool rewardCompleted = false;  // this showing's reward has been taken
    Ref<GameObject> panel;         // scene: the panel "DailyReward"
    Ref<Text> moneyText;           // the panel's amount, found at start
    std::string lastPlayDate;      // "VremeQuit" as read
    std::string timeQuitString;    // "VremeQuit" as last written

    enum class Visit { First, Repeat, Consecutive, Broken };
    // The calendar rule above. `quit` absent: First. `lastMoved` is the day the cycle last moved on.
    static Visit classify(DateTime today, std::optional<DateTime> quit, std::optional<DateTime> lastMoved = {});
    // The cycle day after a visit of kind `visit` (Consecutive or Broken) on day `levelReward`.
    static int nextDay(int levelReward, Visit visit);

    void TakeReward();
    void TakeSixthReward();
    // TakeReward on days 1–5, TakeSixthReward on day 6; then the panel leaves.
    void Collect();
    void HideAfterSixtDay();

private:
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void showPanel();
    void saveLeavingTime();

    bool departing_ = false;
};

}  // namespace gh
