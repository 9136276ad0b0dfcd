// The menu controller's coin grants from outside a level: counted on the coin display that is
// showing (the shop's first, then the gameplay one), and paid and stored (by the end of the frame)
// with no display at all.
#include <gtest/gtest.h>

#include <string>

#include "menus/MenuLayerComponents.h"
#include "menus/MenuManager.h"
#include "menus/MenuTestScene.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "progress/GlobalVariables.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

constexpr float kFrame = 1.f / 60;

struct Registered {
    Registered() {
        registerMenuLayerComponents();
        registerComponent<MmLevelDouble>("MmLevelDouble");
    }
};

class MenuCoinsTest : public ::testing::Test {
protected:
    MenuCoinsTest() {
        static Registered once;
        resetClassFields();
        prefs().open(eng.userDir() / "prefs.json");
        prefs().DeleteAll();
    }
    ~MenuCoinsTest() override { prefs().reset(); }

    MenuManager& load(const std::string& scene, const std::string& displays) {
        eng.load(menuSceneXml(scene, displays));
        eng.frames(1, kFrame);
        return *eng->Find("Canvas")->GetComponent<MenuManager>();
    }
    std::string shown(const char* name) { return eng->Find(name)->GetComponent<Text>()->text; }
    int stored() {
        PreferenceStore disk;
        disk.open(eng.userDir() / "prefs.json");
        return disk.GetInt("coins", -1);
    }

    TestEngine eng;
};

std::string label(const char* name, int shows) {
    return std::string("<object name=\"") + name + "\"><Text text=\"" + std::to_string(shows) + "\"/></object>";
}

TEST_F(MenuCoinsTest, AGrantCountsUpOnTheShowingDisplayAndIsStoredAtOnce) {
    struct Case {
        const char* scene;
        std::string displays;
        const char* counted;  // the display that counts up; the other one keeps its text
        const char* untouched;
    };
    for (const Case& c : {Case{"MainScene", label("CoinShopText", 40) + label("CoinsText", 40), "CoinShopText", "CoinsText"},
                          Case{"GamePlay", label("CoinsText", 40), "CoinsText", nullptr}}) {
        SCOPED_TRACE(c.scene);
        GlobalVariables::coins = 40;
        MenuManager& menus = load(c.scene, c.displays);
        menus.AddCoins(100);
        EXPECT_EQ(GlobalVariables::coins, 140);
        eng.frames(1, kFrame);
        EXPECT_EQ(stored(), 140) << "paid coins are on disk by the end of the frame, whatever the display does";
        EXPECT_NE(shown(c.counted), "140") << "the display counts, it does not jump";
        eng.frames(120, kFrame);
        EXPECT_EQ(shown(c.counted), "140");
        if (c.untouched) {
            EXPECT_EQ(shown(c.untouched), "40");
        }
    }
}

// A rewarded video's 100 coins while no coin display is showing: still paid and stored.
TEST_F(MenuCoinsTest, AGrantWithNoDisplayShowingIsStillPaidAndStored) {
    GlobalVariables::coins = 7;
    MenuManager& menus = load("MainScene", "");
    menus.AddCoins(100);
    EXPECT_EQ(GlobalVariables::coins, 107);
    eng.frames(1, kFrame);
    EXPECT_EQ(stored(), 107);
}

// Near the top of the int range the balance saturates instead of wrapping to a negative number.
TEST_F(MenuCoinsTest, TheBalanceSaturatesInsteadOfWrapping) {
    GlobalVariables::coins = 2147483600;
    MenuManager& menus = load("GamePlay", "");
    menus.AddCoins(100);
    EXPECT_EQ(GlobalVariables::coins, 2147483647);
    eng.frames(1, kFrame);
    EXPECT_EQ(stored(), 2147483647);
}

}  // namespace
}  // namespace gh::test
