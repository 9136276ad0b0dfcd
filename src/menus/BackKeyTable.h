#pragma once
// What the Back key does, as a pure table: for a scene, the gameplay mode and the scene-wide Back
// state (MenuManager::popupType) it gives the one row to run, or none.
//
// "MainScene" (any mode): 2 shop, 3 offerwall, 4 settings, 5 promotion interstitial, 6 world chooser,
// 7 level chooser, 8 double-coins offer, 9 rate, 10 message over the shop each close their panel;
// 1 (the title) has no row. "GamePlay": career and Time Attack pause and resume the level clock with
// the pause pop-up and open the shop paused; the championship opens the same panels without pausing
// (its clock runs on), leaves for home from its leaderboard (4) and closes its message (5). State 0
// (Back off) and every other scene have no row.
#include <string_view>

namespace gh {

struct BackKeyRow {
    enum class Panel { None, Show, Close };
    enum class Level { None, Pause, Resume, LeaveHome };
    static constexpr int kUnchanged = -1;

    int type;            // the popupType the row answers
    Panel panel;         // what happens to the panel
    const char* holder;  // from the scene roots: "Canvas/Menus" or "Canvas/PopUps"; null without a panel
    const char* name;    // the panel below the holder
    Level level;         // what the running level is asked to do
    float lock;          // seconds the Back key stays locked
    int next;            // the new popupType; kUnchanged keeps it
};

// The row for Back in `scene` with GameplayMode `mode` and Back state `popupType`; null when Back
// does nothing there. The row lives for the whole run.
const BackKeyRow* backKeyRow(std::string_view scene, int mode, int popupType);

}  // namespace gh
