// The menu controller entering a main menu: the coin and star counters, the world locks by the
// star total on both sides of 150 and 310, the objects switched off at entry, the promotion buttons
// hidden without promotion, and the header bars moved below the banner.
#include <gtest/gtest.h>

#include <string>

#include "menus/MainScenePaths.h"
#include "menus/MenuLayerComponents.h"
#include "menus/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "progress/GlobalVariables.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

// The "-" is a placeholder that equals no number, so a counter that entry never wrote fails its
// check.
std::string label(const std::string& name) {
    return "<object name=\"" + name + "\"><Text text=\"-\"/></object>";
}

// World 1 gets no "Locked" child, so locked() may be asked only about worlds 2 and 3.
std::string world(int n) {
    const std::string w = "World" + std::to_string(n);
    return "<object name=\"" + w + "\"><object name=\"StarsHolder\"><object name=\"NumberHolder\">" +
           label("TextStarsCurrent") + "</object></object>" +
           (n > 1 ? "<object name=\"Locked\"/>" : "") + "</object>";
}

// The -5 offset gives the headers a starting place other than the top, which lets the banner test
// see that they moved.
std::string header(const std::string& coins) {
    return "<object name=\"HeaderHolder\" pos=\"0,-5\"><object name=\"CoinHolderlHolder\">" + label(coins) +
           "</object></object>";
}

// The nesting and the odd spellings are part of the paths that are looked up, so they must match
// exactly. "Leftover" and the promotion buttons start active here; if they are off after entry,
// entry did it.
std::string mainSceneXml() {
    return "<scene name=\"MainScene\"><object name=\"Canvas\">"
           "<MenuManager currentMenu=\"Canvas/Menus/MainMenu\">"
           "<field name=\"disabledObjects\"><item>Canvas/Menus/Leftover</item></field></MenuManager>"
           "<object name=\"Menus\">"
           "<object name=\"MainMenu\"><Animator controller=\"Panel\"/><Menu/>"
           "<object name=\"CrossPromotionButtonBG\"/><object name=\"ButtonScriptMoreGames\"><Button/></object></object>"
           "<object name=\"WorldChooserMenu\"><object name=\"WorldChooseHolder\"><object name=\"AnimationHolder\">" +
           header("CoinlWorldChooserText") + label("TextStarsCurrentWorldChooser") +
           "<object name=\"WorldsHolder\">" + world(1) + world(2) + world(3) + "</object>"
           "</object></object></object>"
           "<object name=\"LevelChooserMenu\"><object name=\"LevelsChooseHolder\"><object name=\"AnimationHolder\">" +
           header("CoinlLevelsChooserText") + label("TextStarsCurrentLevelChooser") +
           "<object name=\"LevelsHolder\"/></object></object></object>"
           "<object name=\"ShopHolder\"><object name=\"AnimationHolder\">" + header("CoinShopText") +
           "</object></object>"
           "<object name=\"Leftover\"/>"
           "</object>"
           "<object name=\"PopUps\"><object name=\"PopUpInterstitial\"/><object name=\"PopUpRate\"/></object>"
           "</object></scene>";
}

class MainSceneEntryTest : public ::testing::Test {
protected:
    MainSceneEntryTest() {
        test::registerMenuLayerComponents();
        prefs().open(eng.userDir() / "prefs.json");
        prefs().DeleteAll();
    }
    ~MainSceneEntryTest() override { prefs().reset(); }

    // Loads a fresh scene and runs one frame, after which the entry's effects are checked. Set the
    // GlobalVariables before calling it, since the counters and locks are filled in during entry.
    MenuManager& enter() {
        eng.load(mainSceneXml());
        eng.frames(1);
        return *eng->Find("Canvas")->GetComponent<MenuManager>();
    }
    // A missing object fails the test with its path and yields "", so the remaining checks still
    // run. An object that is found must carry a Text.
    std::string text(const std::string& path) {
        GameObject* o = eng->FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<Text>()->text : "";
    }
    // Reads the object's own active flag, so the answer does not depend on whether the chooser
    // panel around it is showing.
    bool locked(int worldNumber) {
        return eng->FindPath("Canvas/Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/WorldsHolder/World" +
                             std::to_string(worldNumber) + "/Locked")
            ->activeSelf();
    }
    // Joins the error lines into one string, so that comparing it with "" prints the messages
    // themselves when the check fails.
    std::string errors() const {
        std::string out;
        for (const auto& l : logger().linesSince(0))
            if (l.level == LogLevel::Error) out += l.text + "\n";
        return out;
    }

    TestEngine eng;
};

TEST_F(MainSceneEntryTest, TheCountersShowTheCoinsAndStars) {
    // The values all differ, so a counter fed from the wrong variable shows up. The total is set
    // by hand to match the worlds: 40 + 12 + 5 = 57.
    GlobalVariables::coins = 1234;
    GlobalVariables::currentStars = 57;
    GlobalVariables::currentStarsWorld1 = 40;
    GlobalVariables::currentStarsWorld2 = 12;
    GlobalVariables::currentStarsWorld3 = 5;
    MenuManager& mm = enter();
    EXPECT_EQ(errors(), "");
    const std::string chooser = "Canvas/Menus/WorldChooserMenu/WorldChooseHolder/AnimationHolder/";
    // These two paths come from the constants in MainScenePaths.h, which ties the scene built
    // above to them; the other paths are spelled out here.
    EXPECT_EQ(text(scenepaths::onCanvas(scenepaths::kWorldChooserCoins)), "1234");
    EXPECT_EQ(text(scenepaths::onCanvas(scenepaths::kLevelChooserCoins)), "1234");
    EXPECT_EQ(text("Canvas/Menus/ShopHolder/AnimationHolder/HeaderHolder/CoinHolderlHolder/CoinShopText"), "1234");
    EXPECT_EQ(text(chooser + "TextStarsCurrentWorldChooser"), "57");
    EXPECT_EQ(text("Canvas/Menus/LevelChooserMenu/LevelsChooseHolder/AnimationHolder/TextStarsCurrentLevelChooser"),
              "57");
    for (const auto& [w, stars] : {std::pair{1, "40"}, std::pair{2, "12"}, std::pair{3, "5"}})
        EXPECT_EQ(text(chooser + "WorldsHolder/World" + std::to_string(w) + "/StarsHolder/NumberHolder/TextStarsCurrent"),
                  stars);
    // The XML gives the controller only its current menu and the list to switch off, so these
    // references must have been found during entry.
    EXPECT_TRUE(mm.Levels);
    EXPECT_TRUE(mm.ratePopUp);
    EXPECT_TRUE(mm.crossPromotionInterstitial);
}

TEST_F(MainSceneEntryTest, TheWorldLocksFallAt150And310Stars) {
    struct Case {
        int stars;
        bool world2Locked, world3Locked;
    };
    // Both limits are inclusive and are tested from either side: 149 keeps world 2 locked and 150
    // opens it, 309 keeps world 3 locked and 310 opens it. Only the star total is set, as the
    // locks depend on it and not on the per-world counts.
    for (const Case& c : {Case{0, true, true}, Case{149, true, true}, Case{150, false, true}, Case{309, false, true},
                          Case{310, false, false}}) {
        SCOPED_TRACE(c.stars);
        GlobalVariables::currentStars = c.stars;
        // The scene is loaded again for each case, so both locks start active and none carries
        // over from the case before.
        enter();
        EXPECT_EQ(locked(2), c.world2Locked);
        EXPECT_EQ(locked(3), c.world3Locked);
    }
}

TEST_F(MainSceneEntryTest, EntrySwitchesOffItsListAndThePromotionButtonsAndOpensTheMainMenu) {
    MenuManager& mm = enter();
    EXPECT_FALSE(eng->FindPath("Canvas/Menus/Leftover")->activeSelf());
    EXPECT_FALSE(eng->FindPath("Canvas/Menus/MainMenu/CrossPromotionButtonBG")->activeSelf());
    EXPECT_FALSE(eng->FindPath("Canvas/Menus/MainMenu/ButtonScriptMoreGames")->activeSelf());
    // The XML names this menu by path. The reference has to resolve before IsOpen() can be asked
    // of it.
    ASSERT_TRUE(mm.currentMenu);
    EXPECT_TRUE(mm.currentMenu->IsOpen());
}

TEST_F(MainSceneEntryTest, WithoutABannerTheHeadersGoToTheTop) {
    MenuManager& mm = enter();
    // The three references are dereferenced below, so a missing one stops the test here.
    ASSERT_TRUE(mm.worldSelectHeader);
    ASSERT_TRUE(mm.levelSelectHeader);
    ASSERT_TRUE(mm.shopHeader);
    // Entry alone leaves the header at its scene position of -5; the move to 0 belongs to the
    // RegulateBannerHeight() call that follows.
    EXPECT_EQ(mm.shopHeader->anchoredPosition(), Vec2(0.f, -5.f));
    mm.RegulateBannerHeight();
    // All three headers share the same outcome, and the path in the message tells which one
    // failed.
    for (const Ref<GameObject>& h : {mm.worldSelectHeader, mm.levelSelectHeader, mm.shopHeader})
        EXPECT_EQ(h->anchoredPosition(), Vec2(0.f, 0.f)) << h->path();
}

}  // namespace
}  // namespace gh::test
