// World dressing on the shipped gameplay scene: for worlds 1, 2 and 3 (numbered 0) the controller's
// own picture lists land on the restaurant, the table, every button slot and the pictures orders
// use; any other world number leaves the scene as it was built (world 1's pictures) and says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/LevelGenerator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "progress/GlobalVariables.h"
#include "support/GameComponents.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

// Resets the class-level state and registers the game components from a constructor, so that both
// can happen during member initialisation, ahead of any constructor body.
struct RegisteredFirst {
    RegisteredFirst() {
        test::registerGameComponents();
        resetClassFields();
    }
};

class LevelGeneratorDressing : public ::testing::Test {
protected:
    // The body runs once the members exist, so the engine's user directory is ready to hold the
    // preference file. The destructor body likewise resets the preferences while the engine is
    // still alive.
    LevelGeneratorDressing() { prefs().open(eng_.userDir() / "prefs.json"); }
    ~LevelGeneratorDressing() override { prefs().reset(); }

    // The globals are set before the scene loads because the generator picks its pictures from the
    // world number. One frame then runs before any check. Mode and level stay fixed, so only the
    // world differs between calls.
    LevelGenerator& load(int world) {
        GlobalVariables::GameplayMode = 1;
        GlobalVariables::currentLevel = 5;
        GlobalVariables::numberOfWorldSelected = world;
        EXPECT_TRUE(eng_->loadSceneNow("GamePlay"));
        eng_.frames(1);
        return *eng_->Find("LevelGenerator")->GetComponent<LevelGenerator>();
    }
    // A missing object is recorded as a failure and yields an empty name, so the remaining
    // pictures are still checked. An object that exists must carry an Image.
    std::string picture(GameObject* o) {
        EXPECT_NE(o, nullptr);
        return o ? o->GetComponent<Image>()->sprite.name : std::string();
    }
    std::string picture(const std::string& lookup) { return picture(eng_->Find(lookup)); }
    // Reduces a sprite list to names, so that comparing two lists checks their length and order as
    // well as their pictures.
    static std::vector<std::string> names(const std::vector<Sprite>& list) {
        std::vector<std::string> out;
        for (const Sprite& s : list) out.push_back(s.name);
        return out;
    }

    // Must stay declared above the engine: members are built in declaration order, so registration
    // and reset finish before the engine is constructed.
    RegisteredFirst registered_;
    TestEngine eng_;
};

TEST_F(LevelGeneratorDressing, EachWorldDressesTheCounterInItsOwnPictures) {
    struct Case {
        int world;
        int decorated;  // children of "TableHolder" that get the decoration
    } cases[] = {{1, 8}, {2, 9}, {0, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE("world " + std::to_string(c.world));
        LevelGenerator& lg = load(c.world);
        // World 3 is the fallback branch, reached here by number 0.
        const std::vector<Sprite>& w = c.world == 1 ? lg.WorldOneSprites : c.world == 2 ? lg.WorldTwoSprites : lg.WorldThreeSprites;
        const std::vector<Sprite>& ingredients = c.world == 1   ? lg.IngredientWorld1ReferenceSprites
                                                 : c.world == 2 ? lg.IngredientWorld2ReferenceSprites
                                                                : lg.IngredientWorld3ReferenceSprites;
        const std::vector<Sprite>& onTable = c.world == 1   ? lg.IngredientOnTableWorld1ReferenceSprites
                                             : c.world == 2 ? lg.IngredientOnTableWorld2ReferenceSprites
                                                            : lg.IngredientOnTableWorld3ReferenceSprites;
        const std::vector<Sprite>& sides = c.world == 1   ? lg.SideFoodSpritesWorld1
                                           : c.world == 2 ? lg.SideFoodSpritesWorld2
                                                          : lg.SideFoodSpritesWorld3;
        // Stops the test before the fixed indices 0 to 9 are read from a shorter list.
        ASSERT_EQ(w.size(), 10u);
        // The order matters: each position is also the index of the expected picture, so "Tray" at
        // position 3 must show w[3].
        const char* dressed[] = {"MainMenu/AnimationHolder/BG", "MainMenu/AnimationHolder/BG/BGBlur", "RestorantHolder",
                                 "Tray", "Plate", "LeftLegImage", "TableHolderImage", "BurgerPosterImage"};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(picture(dressed[i]), w[static_cast<size_t>(i)].name) << dressed[i];
        // Both legs share one picture: the left leg was matched with w[5] in the loop above.
        EXPECT_EQ(picture("RightLegImage"), w[5].name);
        GameObject* ingredientSlots = eng_->Find("IngredientsHolder");
        GameObject* sideSlots = eng_->Find("SideFoodsHolder");
        // A slot's own image is the shared w[8], while its first child, the button, shows the
        // picture for that index.
        for (int i = 0; i < 14; ++i) {
            EXPECT_EQ(picture(ingredientSlots->child(i)), w[8].name) << "slot " << i;
            EXPECT_EQ(picture(ingredientSlots->child(i)->child(0)), onTable[static_cast<size_t>(i)].name) << "button " << i;
        }
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(picture(sideSlots->child(j)), w[8].name) << "side slot " << j;
            EXPECT_EQ(picture(sideSlots->child(j)->child(0)), sides[static_cast<size_t>(j)].name) << "side button " << j;
        }
        EXPECT_EQ(names(lg.IngredientsSprites), names(ingredients));
        EXPECT_EQ(names(lg.SideFoodSprites), names(sides));
        // World 1 decorates 8 plaques; its ninth is world 1's picture as the scene is built.
        GameObject* table = eng_->Find("TableHolder");
        // Compares two truth values. For world 1 at index 8, 8 < 8 is false but the world test
        // makes the expectation true; worlds 2 and 0 reach true through i < 9.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(picture(table->child(i)) == w[9].name, i < c.decorated || c.world == 1) << "decoration " << i;
    }
}

TEST_F(LevelGeneratorDressing, AWorldNumberOutsideTheThreeLeavesTheSceneAsBuilt) {
    // The nearest numbers on either side of the valid range 0 to 2.
    for (int world : {3, -1}) {
        SCOPED_TRACE("world " + std::to_string(world));
        // Emptied on each pass so that the message found below comes from this load.
        logger().clear();
        load(world);
        EXPECT_EQ(picture("MainMenu/AnimationHolder/BG"), "world1/background");
        EXPECT_EQ(picture("RestorantHolder"), "world1/restaurant");
        EXPECT_EQ(picture(eng_->Find("TableHolder")->child(8)), "world1/table_decor");
        EXPECT_TRUE(logger().contains("numberOfWorldSelected " + std::to_string(world) + " is no world"));
    }
}

// The restaurant's top sign is blank in the scene; the level's set-up names what is played on it,
// shown in every mode (the level clock, where it runs, hangs under the sign).
TEST_F(LevelGeneratorDressing, TheTopSignNamesWhatIsPlayed) {
    struct Case {
        int mode, level;
        const char* sign;
        bool clock;
    } cases[] = {{GlobalVariables::kModeCareer, 5, "LEVEL 5", true},
                 {GlobalVariables::kModeCareer, 37, "LEVEL 37", true},
                 {GlobalVariables::kModeTimeAttack, 1, "TIME ATTACK", true},
                 {GlobalVariables::kModeChampionship, 1, "CHAMPIONSHIP", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sign);
        // Sets the globals directly because load() would force mode 1 and level 5.
        GlobalVariables::GameplayMode = c.mode;
        GlobalVariables::currentLevel = c.level;
        GlobalVariables::numberOfWorldSelected = 1;
        ASSERT_TRUE(eng_->loadSceneNow("GamePlay"));
        eng_.frames(1);
        GameObject* sign = eng_->FindPath("Canvas/MainMenu/AnimationHolder/HeaderHolder/SignText");
        ASSERT_NE(sign, nullptr);
        // True only if the sign and all its ancestors are active.
        EXPECT_TRUE(sign->activeInHierarchy());
        GameObject* clock = eng_->FindPath("Canvas/MainMenu/AnimationHolder/HeaderHolder/LevelTimerHolder");
        ASSERT_NE(clock, nullptr);
        // The clock object must exist in every mode; for the championship it is present but
        // inactive.
        EXPECT_EQ(clock->activeInHierarchy(), c.clock);
        EXPECT_EQ(sign->GetComponent<Text>()->text, c.sign);
    }
}

}  // namespace
}  // namespace gh::test
