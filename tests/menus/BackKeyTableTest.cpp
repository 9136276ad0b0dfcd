// The Back-key table as a function of (scene, gameplay mode, Back state): which panel a Back press
// shows or closes, what it asks of the level, how long the key stays locked and the Back state after.
#include <gtest/gtest.h>

#include <string>

#include "menus/BackKeyTable.h"
#include "progress/GlobalVariables.h"

namespace gh {
namespace {

using Panel = BackKeyRow::Panel;
using Level = BackKeyRow::Level;
constexpr int kChampionship = GlobalVariables::kModeChampionship;
constexpr int kCareer = GlobalVariables::kModeCareer;
constexpr int kTimeAttack = GlobalVariables::kModeTimeAttack;
constexpr int kKeep = BackKeyRow::kUnchanged;

struct Case {
    const char* scene;
    int mode;
    int type;
    Panel panel;
    const char* path;  // holder + "/" + panel, "" without a panel
    Level level;
    float lock;
    int next;
};

std::string pathOf(const BackKeyRow& row) {
    if (!row.holder || !row.name) return "";
    return std::string(row.holder) + "/" + row.name;
}

TEST(BackKeyTableTest, EachSceneModeAndBackStateGivesItsRow) {
    const Case cases[] = {
        // The main menu: the mode does not matter; every panel closes back to the title or the shop.
        {"MainScene", kCareer, 2, Panel::Close, "Canvas/Menus/ShopHolder", Level::None, 1.0f, 1},
        {"MainScene", kCareer, 3, Panel::Close, "Canvas/PopUps/PopUpCrossPromotionOfferWall", Level::None, 1.0f, 1},
        {"MainScene", kCareer, 4, Panel::Close, "Canvas/PopUps/PopUpSettings", Level::None, 1.0f, 1},
        {"MainScene", kCareer, 5, Panel::Close, "Canvas/PopUps/PopUpInterstitial", Level::None, 1.0f, 1},
        {"MainScene", kChampionship, 6, Panel::Close, "Canvas/Menus/WorldChooserMenu", Level::None, 1.5f, 1},
        {"MainScene", kTimeAttack, 7, Panel::Close, "Canvas/Menus/LevelChooserMenu", Level::None, 1.0f, 6},
        {"MainScene", kCareer, 8, Panel::Close, "Canvas/PopUps/PopUpDoubleCoins", Level::None, 1.0f, 1},
        {"MainScene", kCareer, 9, Panel::Close, "Canvas/PopUps/PopUpRate", Level::None, 1.0f, 1},
        {"MainScene", kCareer, 10, Panel::Close, "Canvas/PopUps/PopUpMessage", Level::None, 1.0f, 2},
        // Career and Time Attack pause the level clock with the pause pop-up and resume it.
        {"GamePlay", kCareer, 1, Panel::Show, "Canvas/PopUps/PopUpPause", Level::Pause, 1.5f, 2},
        {"GamePlay", kCareer, 2, Panel::Close, "Canvas/PopUps/PopUpPause", Level::Resume, 1.5f, 1},
        {"GamePlay", kCareer, 3, Panel::Show, "Canvas/PopUps/ShopHolder", Level::Pause, 1.5f, 1},
        {"GamePlay", kTimeAttack, 1, Panel::Show, "Canvas/PopUps/PopUpPause", Level::Pause, 1.5f, 2},
        {"GamePlay", kTimeAttack, 2, Panel::Close, "Canvas/PopUps/PopUpPause", Level::Resume, 1.5f, 1},
        {"GamePlay", kTimeAttack, 3, Panel::Show, "Canvas/PopUps/ShopHolder", Level::Pause, 1.5f, 1},
        // The championship's clock runs on: the same panels, no pause; its leaderboard leaves for home.
        {"GamePlay", kChampionship, 1, Panel::Show, "Canvas/PopUps/PopUpPause", Level::None, 2.0f, 2},
        {"GamePlay", kChampionship, 2, Panel::Close, "Canvas/PopUps/PopUpPause", Level::None, 1.5f, 1},
        {"GamePlay", kChampionship, 3, Panel::Show, "Canvas/PopUps/ShopHolder", Level::None, 1.5f, 1},
        {"GamePlay", kChampionship, 4, Panel::None, "", Level::LeaveHome, 2.0f, kKeep},
        {"GamePlay", kChampionship, 5, Panel::Close, "Canvas/PopUps/PopUpMessage", Level::None, 2.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " mode " + std::to_string(c.mode) + " popupType " + std::to_string(c.type));
        const BackKeyRow* row = backKeyRow(c.scene, c.mode, c.type);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->type, c.type);
        EXPECT_EQ(row->panel, c.panel);
        EXPECT_EQ(pathOf(*row), c.path);
        EXPECT_EQ(row->level, c.level);
        EXPECT_FLOAT_EQ(row->lock, c.lock);
        EXPECT_EQ(row->next, c.next);
    }
}

TEST(BackKeyTableTest, BackDoesNothingWhereNoRowIsGiven) {
    struct None {
        const char* scene;
        int mode;
        int type;
    };
    const None cases[] = {
        {"MainScene", kCareer, 1},      // the title itself
        {"MainScene", kCareer, 0},
        {"MainScene", kCareer, 11},
        {"GamePlay", kCareer, 0},       // Back off while the level starts or ends
        {"GamePlay", kTimeAttack, 4},   // only the championship has a leaderboard
        {"GamePlay", kCareer, 5},
        {"GamePlay", kChampionship, 0},
        {"GamePlay", kChampionship, 6},
        {"GamePlay", 3, 1},             // not a mode
        {"GamePlay", -1, 2},
        {"MapScene", kCareer, 2},       // scenes without a Back table
        {"LoadingGamePlayScene", kCareer, 1},
        {"", kCareer, 2},
        {"mainscene", kCareer, 2},      // scene names are exact
    };
    for (const None& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " mode " + std::to_string(c.mode) + " popupType " + std::to_string(c.type));
        EXPECT_EQ(backKeyRow(c.scene, c.mode, c.type), nullptr);
    }
}

}  // namespace
}  // namespace gh
