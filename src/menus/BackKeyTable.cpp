/*
 * Chooses the Back key's row by scene, then by mode within the gameplay scene, then by the current
 * state. A row's last value is the state that follows, so rows chain: in the main scene, state 10
 * closes the message and gives 2, whose row closes the shop and gives 1, where no row matches.
 */
#include "menus/BackKeyTable.h"

#include "menus/MainScenePaths.h"
#include "progress/GlobalVariables.h"

namespace gh {

namespace {

using Panel = BackKeyRow::Panel;
using Level = BackKeyRow::Level;
constexpr const char* kMenus = scenepaths::kMenusHolder;
constexpr const char* kPopUps = scenepaths::kPopUpsHolder;
constexpr int kUnchanged = BackKeyRow::kUnchanged;

constexpr BackKeyRow kMainScene[] = {
    {2, Panel::Close, kMenus, "ShopHolder", Level::None, 1.0f, 1},
    {3, Panel::Close, kPopUps, "PopUpCrossPromotionOfferWall", Level::None, 1.0f, 1},
    {4, Panel::Close, kPopUps, "PopUpSettings", Level::None, 1.0f, 1},
    {5, Panel::Close, kPopUps, "PopUpInterstitial", Level::None, 1.0f, 1},
    {6, Panel::Close, kMenus, "WorldChooserMenu", Level::None, 1.5f, 1},
    {7, Panel::Close, kMenus, "LevelChooserMenu", Level::None, 1.0f, 6},
    {8, Panel::Close, kPopUps, "PopUpDoubleCoins", Level::None, 1.0f, 1},
    {9, Panel::Close, kPopUps, "PopUpRate", Level::None, 1.0f, 1},
    {10, Panel::Close, kPopUps, "PopUpMessage", Level::None, 1.0f, 2},
};
constexpr BackKeyRow kTimedLevel[] = {
    {1, Panel::Show, kPopUps, "PopUpPause", Level::Pause, 1.5f, 2},
    {2, Panel::Close, kPopUps, "PopUpPause", Level::Resume, 1.5f, 1},
    {3, Panel::Show, kPopUps, "ShopHolder", Level::Pause, 1.5f, 1},
};
// The row for state 4 has no panel and null strings, so a caller must check the panel kind before
// using holder or name. Its kUnchanged leaves the state at 4.
constexpr BackKeyRow kChampionship[] = {
    {1, Panel::Show, kPopUps, "PopUpPause", Level::None, 2.0f, 2},
    {2, Panel::Close, kPopUps, "PopUpPause", Level::None, 1.5f, 1},
    {3, Panel::Show, kPopUps, "ShopHolder", Level::None, 1.5f, 1},
    {4, Panel::None, nullptr, nullptr, Level::LeaveHome, 2.0f, kUnchanged},
    {5, Panel::Close, kPopUps, "PopUpMessage", Level::None, 2.0f, 3},
};

// The first match wins, so a state should appear once per table. The tables may be in any order.
template <std::size_t N>
const BackKeyRow* pick(const BackKeyRow (&table)[N], int type) {
    for (const BackKeyRow& row : table)
        if (row.type == type) return &row;
    return nullptr;
}

}  // namespace

const BackKeyRow* backKeyRow(std::string_view scene, int mode, int popupType) {
    if (scene == scenepaths::kMainScene) return pick(kMainScene, popupType);
    if (scene != scenepaths::kGamePlayScene) return nullptr;
    switch (mode) {
        case GlobalVariables::kModeCareer:
        case GlobalVariables::kModeTimeAttack: return pick(kTimedLevel, popupType);
        case GlobalVariables::kModeChampionship: return pick(kChampionship, popupType);
        default: return nullptr;
    }
}

}  // namespace gh
