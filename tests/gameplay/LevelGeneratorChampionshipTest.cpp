// The championship plate on the fixture scene: which taps it accepts (the bottom bun first, at most
// ten layers, the top bun closing it, any ingredient between, each side food once, before or after
// the burger is closed), the pointer on the bun that is needed, the submit pulse after closing,
// undo with its 0.15 s departure (layer and side food, reopening a closed burger, an empty plate),
// and submitting (an empty plate, the judges' panel or the review-video offer, the banner).
#include <string>
#include <vector>

#include "LevelGeneratorFixture.h"

namespace gh::test {
namespace {

using Ints = std::vector<int>;
using Strings = std::vector<std::string>;

class LevelGeneratorChampionship : public LevelGeneratorFixture {
protected:
    // Starts the level anew and returns its generator with the plate ready for taps. The sounds of
    // the start are dropped, so sounds() later reports only what the test itself caused.
    LevelGenerator& championship() {
        LevelGenerator& lg = start(kChampionship, 14, 4);
        lg.EnableInteraction();  // the level start does this
        takeSoundEvents();
        return lg;
    }
    // Plays a list of taps in order: "i" and a number taps an ingredient, any other letter a side
    // food. Ingredients count from 1 and side foods from 0, so "i1" is the bottom bun, "i2" the
    // top bun and "s0" the first side food.
    void taps(const Strings& list) {
        for (const std::string& t : list) {
            int n = std::stoi(t.substr(1));
            if (t[0] == 'i') tapIngredient(n);
            else tapSide(n);
        }
    }
    // Slots count from 0 while ingredients count from 1: slot 0 is the bottom bun and slot 1 the
    // top bun.
    std::string slotState(int slot) { return state("IngredientsHolder/Slot" + std::to_string(slot)); }
};

TEST_F(LevelGeneratorChampionship, PlateAcceptsAFreeBurgerBetweenTheBuns) {
    struct Case {
        const char* what;
        Strings taps;
        // The accepted items in the order they were tapped; an ingredient is stored under its own
        // number, a side food as 20 plus its index, so "s2" becomes 22.
        Ints plate;
        // Burger layers only; side foods are in the plate list but are not counted here.
        int layers;
        bool closed;
        // A refused tap is either answered with Play_WrongIngredient or silent: a second "s2" and
        // ingredients tapped after closing add no entry.
        Strings sounds;
        std::string slot0, slot1, submit;  // states after the taps
    } cases[] = {
        {"a first tap that is not the bottom bun points at it", {"i5"}, {}, 0, false, {"Play_WrongIngredient"},
         "IngredientChampionshipWrongIdle", "New State", "New State"},
        {"any ingredient between, repeats and the bottom bun included", {"i1", "i5", "i5", "i1", "i14"},
         {1, 5, 5, 1, 14}, 5, false, Strings(5, "Play_Ingredient"), "New State", "New State", "New State"},
        {"the top bun closes the burger; then ingredients only make submit pulse", {"i1", "i3", "i2", "i4", "i1"},
         {1, 3, 2}, 3, true, Strings(3, "Play_Ingredient"), "New State", "New State", "SubmitPulsing"},
        {"the tenth layer must be the top bun",
         {"i1", "i3", "i4", "i5", "i6", "i7", "i8", "i9", "i10", "i4", "i2"},
         {1, 3, 4, 5, 6, 7, 8, 9, 10, 2}, 10, true,
         [] {
             // Nine layers go on, then ingredient 4 is refused because only the top bun may be the
             // tenth, and then the top bun is accepted.
             Strings s(9, "Play_Ingredient");
             s.push_back("Play_WrongIngredient");
             s.push_back("Play_Ingredient");
             return s;
         }(),
         "New State", "IngredientChampionshipWrongIdle", "New State"},
        {"side foods once each, before and after closing", {"s2", "i1", "s2", "i2", "s0"}, {22, 1, 2, 20}, 2, true,
         {"Play_SideFood", "Play_Ingredient", "Play_Ingredient", "Play_SideFood"}, "New State", "New State",
         "New State"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelGenerator& lg = championship();
        taps(c.taps);
        EXPECT_EQ(lg.championshipallMealsOrder, c.plate);
        EXPECT_EQ(lg.championshipMainOrderIndex, c.layers);
        EXPECT_EQ(lg.championshipEndOrder, c.closed);
        EXPECT_EQ(sounds(), c.sounds);
        EXPECT_EQ(slotState(0), c.slot0);
        EXPECT_EQ(slotState(1), c.slot1);
        EXPECT_EQ(state("SubmitHolder"), c.submit);
        // The tray shows the layers bottom up and the side foods at their slots.
        int layer = 0, sides = 0;
        // Values up to 14 are ingredients and fill the tray from the bottom; the others are side
        // foods, each shown at its own place whatever the order of tapping.
        for (int entry : c.plate) {
            if (entry <= 14) {
                EXPECT_EQ(trayLayer(layer), "ing/" + std::to_string(entry)) << "layer " << layer;
                EXPECT_EQ(trayLayerState(layer), "IgredientArrival");
                ++layer;
            } else {
                // The pictures count from 1 and the places from 0: entry 22 is place 2 with
                // picture "side/3".
                EXPECT_EQ(traySide(entry - 20), "side/" + std::to_string(entry - 19));
                ++sides;
            }
        }
        // The next layer up must be empty. With ten layers the burger is full, so there is no next
        // one to look at.
        if (layer < 10) {
            EXPECT_EQ(trayLayer(layer), "ui/empty");
        }
        EXPECT_EQ(lg.championshipSideOrderIndex, sides);
        // The plate itself arrives with the burger; a refused first tap leaves it where it was.
        EXPECT_EQ(state("TrayHolder/Plate"), c.layers > 0 ? "IgredientArrival" : "New State");
        EXPECT_EQ(LevelGenerator::score, 0) << "the championship never serves";
    }
}

TEST_F(LevelGeneratorChampionship, UndoTakesTheLastItemOffAfterItsDeparture) {
    LevelGenerator& lg = championship();
    taps({"i1", "i3", "i2"});
    lg.UndoMeal();
    const double undone = engine().time();
    EXPECT_TRUE(logged("Trenutno je 2"));
    EXPECT_FALSE(lg.championshipEndOrder) << "undoing the top bun reopens the burger at once";
    // Only the closed flag changes at once. The plate list, the layer count and the picture wait
    // until the departure has run.
    EXPECT_EQ(trayLayerState(2), "IgredientDeparting");
    // The departure takes 0.15 s, which lies between 9/64 = 0.141 and 10/64 = 0.156, so the two
    // checks sit on neighbouring sixty-fourths on either side of it.
    runUntil(undone, 9.0 / 64);  // 0.14 s
    EXPECT_EQ(trayLayer(2), "ing/2");
    EXPECT_EQ(lg.championshipallMealsOrder, (Ints{1, 3, 2}));
    EXPECT_EQ(lg.championshipMainOrderIndex, 3);
    runUntil(undone, 10.0 / 64);  // 0.156 s
    EXPECT_EQ(trayLayer(2), "ui/empty");
    EXPECT_EQ(lg.championshipallMealsOrder, (Ints{1, 3}));
    EXPECT_EQ(lg.championshipMainOrderIndex, 2);
    EXPECT_FALSE(lg.isSequenceRunning("UndoMealCoorutine"));

    tapIngredient(4);  // the burger goes on where it was reopened
    EXPECT_EQ(lg.championshipallMealsOrder, (Ints{1, 3, 4}));
    EXPECT_EQ(trayLayer(2), "ing/4");

    tapSide(1);
    // Undo takes whatever was tapped last, of either kind. Here that is the side food at place 1,
    // stored as 21, and the open burger below must come through unchanged.
    lg.UndoMeal();
    const double sideUndone = engine().time();
    EXPECT_EQ(traySideState(1), "IgredientDeparting");
    runUntil(sideUndone, 9.0 / 64);
    EXPECT_EQ(traySide(1), "side/2");
    EXPECT_EQ(lg.championshipSideOrderIndex, 1);
    runUntil(sideUndone, 10.0 / 64);
    EXPECT_EQ(traySide(1), "ui/empty");
    EXPECT_EQ(lg.championshipSideOrderIndex, 0);
    EXPECT_EQ(lg.championshipallMealsOrder, (Ints{1, 3, 4}));
    EXPECT_EQ(trayLayer(2), "ing/4") << "a side food's undo leaves the burger alone";
}

TEST_F(LevelGeneratorChampionship, UndoOnAnEmptyPlateDoesNothing) {
    LevelGenerator& lg = championship();
    lg.UndoMeal();
    EXPECT_FALSE(lg.isSequenceRunning("UndoMealCoorutine"));
    // The message is logged by an undo that has something to remove, so its absence shows that the
    // call ended early.
    EXPECT_FALSE(logged("Trenutno je"));
    taps({"i1"});
    lg.UndoMeal();
    // Longer than the 0.15 s departure, so the bun is really gone before the second undo finds the
    // plate empty.
    runUntil(engine().time(), 0.25);
    EXPECT_TRUE(lg.championshipallMealsOrder.empty());
    EXPECT_EQ(lg.championshipMainOrderIndex, 0);
    lg.UndoMeal();
    EXPECT_FALSE(lg.isSequenceRunning("UndoMealCoorutine"));
    taps({"i3"});
    EXPECT_TRUE(lg.championshipallMealsOrder.empty()) << "the emptied plate wants the bottom bun again";
}

TEST_F(LevelGeneratorChampionship, SubmitHandsANonEmptyPlateToTheJudges) {
    struct Case {
        const char* what;
        Strings taps;
        bool videoOffer, removeAds;
        bool waiting, video;
        // The arguments of the calls made on the banner: one false means it was hidden once, and
        // an empty list means it was not called at all.
        std::vector<bool> banner;
        Strings shown;
    } cases[] = {
        {"an empty plate only points at the bottom bun", {}, false, false, false, false, {}, {}},
        {"an open burger goes to the judges, with the banner hidden", {"i1", "i4"}, false, false, true, false, {false},
         {"ChefChampionshipMenu"}},
        {"without ads no banner call", {"i1", "i4", "i2"}, false, true, true, false, {}, {"ChefChampionshipMenu"}},
        {"the review-video offer instead of the judges", {"s0"}, true, false, false, true, {}, {"ChefChampionshipMenu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelGenerator& lg = championship();
        // Both switches are statics, so every case sets them, and it does so after the level start
        // and before the submit that reads them.
        LevelGenerator::videoChampAvailable = c.videoOffer;
        GlobalVariables::removeAds = c.removeAds;
        taps(c.taps);
        // Any item makes the plate count as filled: an unclosed burger is accepted, and so is a
        // single side food with no burger at all.
        lg.SubmitMeal();
        const std::string menu = "Canvas/PopUps/ChefChampionshipMenu/AnimationHolder/";
        EXPECT_EQ(obj(menu + "WaitingForJudgesHolder").activeSelf(), c.waiting);
        EXPECT_EQ(obj(menu + "WatchVideoHolder").activeSelf(), c.video);
        EXPECT_EQ(obj("AdsManager").GetComponent<LgAdsDouble>()->calls, c.banner);
        EXPECT_EQ(popUpsOpened(), c.shown);
        // Submitting an empty plate points at the bottom bun with the same state that a wrong
        // first tap gives it.
        EXPECT_EQ(slotState(0), c.taps.empty() ? "IngredientChampionshipWrongIdle" : "New State");
    }
}

}  // namespace
}  // namespace gh::test
