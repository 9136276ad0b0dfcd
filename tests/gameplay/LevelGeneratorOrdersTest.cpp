// Order generation on the fixture scene with forced draws: the first order of a level, burger
// sizes and buns, no equal neighbours and unlocked ids only (forced and over many random orders),
// side-food draws without repeats, no two side-only orders in a row, the side-food limits, the
// customer kind and look anti-repeat with the look's 0.33 s delay, the modes, the booking of the
// previous order's price, the tray and panel resets, and rival chef names.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "LevelGeneratorFixture.h"

namespace gh::test {
namespace {

using Ints = std::vector<int>;

// Checks what one GenerateNewOrder() call leaves behind when the random numbers are known.
// Scripted cases queue values with forceInts(), generate an order, then read the order lists,
// panel sprites and static state; an empty queue afterwards shows that every value was used. The
// values are taken in a fixed order: customer kind in career mode, side-food count, burger or
// none, burger size, layers from the bottom up, side-food indexes. Loops over hundreds of unforced
// orders check the same rules as properties. Delayed effects, such as the new look, show only
// after runUntil() moves the engine clock.
class LevelGeneratorOrders : public LevelGeneratorFixture {};

// After the first order of the level (a burger alone, 3 layers: forced 3 and a middle layer).
void passFirstOrder(LevelGenerator& lg, Ints kindDraws = {}) {
    // Kind draws go first, because career mode picks the customer before the food; the other modes
    // pass none.
    Ints forced = kindDraws;
    forced.insert(forced.end(), {3, 3});
    // The side-food count is drawn only for a maximum of 1 to 4, so the extra 0 is added just
    // then, between kind and size. With kind draws {0} and a maximum of 2 the queue becomes {0, 0,
    // 3, 3}.
    if (lg.maxNumberOfSideFoodOrders >= 1 && lg.maxNumberOfSideFoodOrders <= 4) forced.insert(forced.begin() + static_cast<long>(kindDraws.size()), 0);
    gh::random().forceInts(forced);
    lg.GenerateNewOrder();
    ASSERT_EQ(gh::random().forcedIntsLeft(), 0u);
}

TEST_F(LevelGeneratorOrders, FirstOrderIsABurgerAloneWhateverSideFoodCountIsDrawn) {
    // The arguments are mode, unlocked ingredients, side foods and largest burger; a fifth one,
    // where given, is the number of customer kinds.
    LevelGenerator& lg = start(kTimeAttack, 14, 4, 10);
    // side-food count 3 is drawn, then the first order overrides it; the burger has 4 layers.
    gh::random().forceInts({3, 4, 7, 9});
    // The 3 is used up as the side-food count, then size 4 and layers 7 and 9 give {1, 7, 9, 2}.
    // No value goes to the burger-or-none choice, since a first order must have a burger.
    lg.GenerateNewOrder();
    EXPECT_EQ(gh::random().forcedIntsLeft(), 0u);
    EXPECT_FALSE(lg.firstOrder);
    EXPECT_EQ(lg.numberOfSideFoodOrders, 0);
    EXPECT_EQ(lg.numberofMainMealOrders, 1);
    EXPECT_EQ(lg.ingredientsList, (Ints{1, 7, 9, 2}));
    EXPECT_TRUE(lg.sideFoodOrders.empty());
    // Without side foods that half of the order counts as done from the start, so the burger alone
    // can complete it.
    EXPECT_TRUE(lg.sideFoodChecked);
    EXPECT_FALSE(lg.mainFoodFoodChecked);
    EXPECT_EQ(lg.lastNumberofMainMealOrders, 1);
}

TEST_F(LevelGeneratorOrders, ForcedBurgersFollowTheLayerRules) {
    struct Case {
        const char* what;
        int maxLayers, unlocked;
        // The buns at both ends are placed without a draw, and each refused value costs one more
        // entry. {5, 1, 3, 2, 5, 5, 4} reads: size 5, 1 refused next to the bottom bun, 3 kept, 2
        // refused inside, 5 kept, the second 5 refused as a repeat, 4 kept.
        Ints draws;     // size, then each drawn layer (redraws included)
        Ints burger;
    } cases[] = {
        {"three layers: the middle is drawn from 3 up", 5, 5, {3, 4}, {1, 4, 2}},
        {"bun above the bottom bun is redrawn, top bun inside is redrawn, equal neighbour under the top is redrawn",
         5, 5, {5, 1, 3, 2, 5, 5, 4}, {1, 3, 5, 4, 2}},
        {"the bottom bun may come back inside", 5, 5, {5, 3, 1, 3}, {1, 3, 1, 3, 2}},
        {"the layer under the top bun is redrawn when it repeats its neighbour", 5, 5, {4, 3, 3, 5}, {1, 3, 5, 2}},
        {"largest burger", 10, 14, {10, 14, 13, 12, 11, 10, 9, 8, 7}, {1, 14, 13, 12, 11, 10, 9, 8, 7, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelGenerator& lg = start(kTimeAttack, c.unlocked, 0, c.maxLayers);
        gh::random().forceInts(c.draws);
        lg.GenerateNewOrder();
        // Zero left pins the number of redraws: a refused value that was wrongly accepted would
        // leave later ones in the queue.
        EXPECT_EQ(gh::random().forcedIntsLeft(), 0u);
        EXPECT_EQ(lg.ingredientsList, c.burger);
        EXPECT_EQ(lg.numberOfIngredientsForMainMeal, static_cast<int>(c.burger.size()));
        EXPECT_EQ(lg.lastIngredient, LevelGenerator::kNoIngredient);
        for (int p = 0; p < 10; ++p) {
            // Panel layers above the burger must be emptied, or part of an older, taller order
            // would still show. A 3-layer burger fills layers 0 to 2 and leaves 3 to 9 empty.
            std::string want = p < static_cast<int>(c.burger.size()) ? "ing/" + std::to_string(c.burger[p]) : "ui/empty";
            EXPECT_EQ(orderLayer(p), want) << "order panel layer " << p;
        }
        for (int id : c.burger) EXPECT_TRUE(logged("Ingredient List " + std::to_string(id)));
    }
}

TEST_F(LevelGeneratorOrders, RandomBurgersKeepTheRulesAtEveryLevelSize) {
    struct Case {
        int maxLayers, unlocked;
    } cases[] = {{5, 5}, {6, 6}, {7, 8}, {10, 14}, {3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("max " + std::to_string(c.maxLayers) + ", unlocked " + std::to_string(c.unlocked));
        LevelGenerator& lg = start(kTimeAttack, c.unlocked, 0, c.maxLayers);
        std::set<int> sizes, middles;
        // 400 orders make it all but certain that each size turns up, even the 8 sizes of the
        // largest level; the size check after the loop relies on that.
        for (int order = 0; order < 400; ++order) {
            lg.GenerateNewOrder();
            const Ints& b = lg.ingredientsList;
            const int n = static_cast<int>(b.size());
            // Ends the test on a too short burger, because the n - 2 index below needs at least
            // two layers.
            ASSERT_GE(n, 3);
            ASSERT_LE(n, c.maxLayers);
            sizes.insert(n);
            EXPECT_EQ(b.front(), 1);
            EXPECT_EQ(b.back(), 2);
            // Only the top bun is limited to one place. The bottom bun may come back inside, as in
            // {1, 3, 1, 3, 2}, so it is not counted.
            EXPECT_EQ(std::count(b.begin(), b.end(), 2), 1);
            EXPECT_GE(b[static_cast<size_t>(n - 2)], 3) << "the layer under the top bun is never a bun";
            for (int p = 0; p < n; ++p) {
                EXPECT_GE(b[static_cast<size_t>(p)], 1);
                EXPECT_LE(b[static_cast<size_t>(p)], c.unlocked);
                if (p > 0) {
                    EXPECT_NE(b[static_cast<size_t>(p)], b[static_cast<size_t>(p - 1)]);
                }
            }
            if (n == 3) middles.insert(b[1]);
        }
        // Sizes 3 to the maximum make maximum - 2 values: 3 for a limit of 5, 8 for a limit of 10.
        EXPECT_EQ(static_cast<int>(sizes.size()), c.maxLayers - 2) << "every size from 3 to the maximum occurs";
        // Each unlocked id above the buns must occur as a middle. An upper draw limit one too low
        // would lose the 5, which the range checks above cannot show.
        if (c.maxLayers == 5 && c.unlocked == 5) {
            EXPECT_EQ(middles, (std::set<int>{3, 4, 5}));
        }
    }
}

TEST_F(LevelGeneratorOrders, SideFoodsAreDrawnWithoutRepeatsAndShownAtTheirSlots) {
    LevelGenerator& lg = start(kTimeAttack, 5, 4);
    // The first order never has side foods, so it must be out of the way before their draws can be
    // tested.
    passFirstOrder(lg);
    // 3 side foods, a burger of 3 layers, then the indexes 2, 0, 1 into what is left.
    gh::random().forceInts({3, 1, 3, 4, 2, 0, 1});
    // Each index refers to the shrinking pool {1, 2, 3, 4}: index 2 takes 3 and leaves {1, 2, 4},
    // index 0 takes 1 and leaves {2, 4}, index 1 takes 4 and leaves {2}. Taking each pick out of
    // the pool is what rules out repeats.
    lg.GenerateNewOrder();
    EXPECT_EQ(gh::random().forcedIntsLeft(), 0u);
    EXPECT_EQ(lg.sideFoodOrders, (Ints{3, 1, 4}));
    // The backup holds the full list, because sideFoodOrders shrinks as side foods are served and
    // has to be refilled after a wrong tap.
    EXPECT_EQ(lg.sideFoodOrdersBackUp, (Ints{3, 1, 4}));
    EXPECT_EQ(lg.allPosiblleSideFoodOrders, (Ints{2}));
    EXPECT_EQ(lg.numberOfSideFoodOrders, 3);
    // Side food n shows at slot n - 1 whatever its turn in the draws, so 3, 1, 4 fill slots 2, 0,
    // 3 and slot 1 stays empty.
    EXPECT_EQ(orderSide(0), "side/1");
    EXPECT_EQ(orderSide(1), "ui/empty");
    EXPECT_EQ(orderSide(2), "side/3");
    EXPECT_EQ(orderSide(3), "side/4");
    EXPECT_FALSE(lg.sideFoodChecked);
    EXPECT_FALSE(lg.mainFoodFoodChecked);

    // Many random orders: distinct side foods, only unlocked ones, the count within 0..max.
    for (int max : {1, 2, 3, 4}) {
        lg.maxNumberOfSideFoodOrders = max;
        for (int order = 0; order < 200; ++order) {
            lg.GenerateNewOrder();
            std::set<int> distinct(lg.sideFoodOrders.begin(), lg.sideFoodOrders.end());
            EXPECT_EQ(distinct.size(), lg.sideFoodOrders.size());
            EXPECT_LE(static_cast<int>(lg.sideFoodOrders.size()), max);
            for (int id : lg.sideFoodOrders) {
                EXPECT_GE(id, 1);
                EXPECT_LE(id, max);
            }
            EXPECT_EQ(lg.sideFoodChecked, lg.sideFoodOrders.empty());
        }
    }
}

TEST_F(LevelGeneratorOrders, SideOnlyOrderIsAlwaysFollowedByABurger) {
    LevelGenerator& lg = start(kTimeAttack, 5, 2);
    passFirstOrder(lg);
    struct Step {
        // Side-food count, burger or none, size and layers if there is a burger, then indexes.
        // With a count of 0 the second draw is left out, as in {0, 3, 4}.
        Ints draws;
        int burgers;  // numberofMainMealOrders after the order
        int last;     // lastNumberofMainMealOrders after the order
    } steps[] = {
        {{2, 0, 1, 0}, 0, 0},     // 2 side foods, no burger
        {{1, 0, 3, 3, 0}, 1, 1},  // no burger drawn again: forced to a burger
        {{1, 0, 0}, 0, 0},        // after a burger a side-only order is allowed again
        {{0, 3, 4}, 1, 1},        // no side foods: always a burger
    };
    for (const Step& s : steps) {
        gh::random().forceInts(s.draws);
        // The second step still uses up its 0 for no burger, then overrides it because the order
        // before had none; size 3, middle layer 3 and index 0 follow.
        lg.GenerateNewOrder();
        EXPECT_EQ(gh::random().forcedIntsLeft(), 0u);
        EXPECT_EQ(lg.numberofMainMealOrders, s.burgers);
        EXPECT_EQ(lg.lastNumberofMainMealOrders, s.last);
        EXPECT_EQ(lg.mainFoodFoodChecked, s.burgers == 0);
        EXPECT_EQ(lg.ingredientsList.empty(), s.burgers == 0);
    }
    // And over many random orders: at least one item, never two side-only orders in a row.
    bool previousSideOnly = false;
    int sideOnly = 0;
    for (int order = 0; order < 500; ++order) {
        lg.GenerateNewOrder();
        const bool sideOnlyNow = lg.ingredientsList.empty();
        EXPECT_FALSE(sideOnlyNow && lg.sideFoodOrders.empty()) << "an order without items";
        EXPECT_FALSE(previousSideOnly && sideOnlyNow) << "two side-only orders in a row at order " << order;
        sideOnly += sideOnlyNow ? 1 : 0;
        previousSideOnly = sideOnlyNow;
    }
    // Without a single side-only order the checks in the loop would pass without having tested
    // anything.
    EXPECT_GT(sideOnly, 0);
}

TEST_F(LevelGeneratorOrders, SideFoodCountIsDrawnOnlyForOneToFourSideFoods) {
    for (int max : {0, 5, -1}) {
        SCOPED_TRACE("maxNumberOfSideFoodOrders " + std::to_string(max));
        LevelGenerator& lg = start(kTimeAttack, 5, 0);
        // Overwritten after the scene start, so the values outside 1 to 4 reach GenerateNewOrder()
        // itself.
        lg.maxNumberOfSideFoodOrders = max;
        passFirstOrder(lg);
        gh::random().forceInts({4, 3, 5});  // a burger of 4 layers; no side-food draw comes first
        lg.GenerateNewOrder();
        // A count draw would have taken the 4 and shifted the rest, so the empty queue and the
        // exact burger together show that there was none.
        EXPECT_EQ(gh::random().forcedIntsLeft(), 0u);
        EXPECT_EQ(lg.ingredientsList, (Ints{1, 3, 5, 2}));
        EXPECT_EQ(lg.numberOfSideFoodOrders, 0);
        EXPECT_TRUE(lg.sideFoodChecked);
    }
}

TEST_F(LevelGeneratorOrders, SceneStartTakesTheLevelsSideFoodsAndLooksUpItsReferences) {
    LevelGenerator& lg = startLevel(kCareer, 50);  // the first level with three side foods
    EXPECT_EQ(lg.maxNumberOfSideFoodOrders, 3);
    EXPECT_EQ(lg.currentCharacter, -1);
    EXPECT_EQ(lg.CorrectSprite.name, "ui/correct");
    EXPECT_EQ(lg.IncorectSprite.name, "ui/incorrect");
    EXPECT_EQ(lg.hintHolder.get(), &obj("IngredientsHolder"));
    EXPECT_EQ(lg.sideFoodHintsHolder.get(), &obj("SideFoodsHolder"));
    EXPECT_EQ(lg.MainMealOrder.get(), &obj("MainMealOrder"));
    EXPECT_EQ(lg.CoinsNumberText.get(), obj("CoinsText").GetComponent<Text>());
    EXPECT_EQ(lg.Character.get(), obj("CharacterHolder/AnimationHolder").GetComponent<Animator>());
    EXPECT_EQ(startFaults, std::vector<std::string>{});

    // In a championship the order panel and coin references stay empty, so code that runs in this
    // mode must not assume them; the tray holder is still found.
    LevelGenerator& champ = start(kChampionship, 14, 4);
    EXPECT_FALSE(champ.MainMealOrder);
    EXPECT_FALSE(champ.SideFoodOrder);
    EXPECT_FALSE(champ.CoinsNumberText);
    EXPECT_EQ(champ.DeliveryHolder.get(), &obj("DeliveryHolder"));
}

TEST_F(LevelGeneratorOrders, CareerKindNeverRepeatsAndLastLevelsKindIsExcludedFirst) {
    LevelGenerator& lg = start(kCareer, 5, 0, 5, 4);
    // The static outlives a level, so the first kind is held against it and not against
    // currentCharacter, which is -1 at scene start.
    LevelGenerator::lastCharacter = 3;  // the last customer of the previous level
    struct Step {
        Ints kindDraws;
        int kind;
    } steps[] = {{{3, 3, 2}, 2}, {{2, 0}, 0}, {{1}, 1}, {{1, 1, 1, 3}, 3}};
    for (const Step& s : steps) {
        Ints draws = s.kindDraws;
        draws.insert(draws.end(), {3, 4});
        gh::random().forceInts(draws);
        // A kind equal to the last one is drawn again: {3, 3, 2} refuses 3 twice and takes 2, then
        // {2, 0} refuses 2 and takes 0.
        lg.GenerateNewOrder();
        EXPECT_EQ(gh::random().forcedIntsLeft(), 0u);
        EXPECT_EQ(LevelGenerator::currentCharacter, s.kind);
        EXPECT_EQ(LevelGenerator::lastCharacter, s.kind);
    }
    int previous = LevelGenerator::currentCharacter;
    for (int order = 0; order < 300; ++order) {
        lg.GenerateNewOrder();
        EXPECT_NE(LevelGenerator::currentCharacter, previous);
        EXPECT_GE(LevelGenerator::currentCharacter, 0);
        EXPECT_LT(LevelGenerator::currentCharacter, 4);
        previous = LevelGenerator::currentCharacter;
    }
}

TEST_F(LevelGeneratorOrders, OtherModesKeepTheKindAndNeverChangeTheLook) {
    LevelGenerator& lg = start(kTimeAttack);
    const std::string look = sprite("CharacterHolder/AnimationHolder/Head");
    gh::random().forceInts({3, 4});  // only the burger is drawn: no kind draw
    lg.GenerateNewOrder();
    EXPECT_EQ(gh::random().forcedIntsLeft(), 0u);
    EXPECT_EQ(LevelGenerator::currentCharacter, -1);
    // A full second is well past the 0.33 s after which a career order changes the look, so an
    // unwanted change would show by now.
    runUntil(engine().time(), 1.0);
    EXPECT_TRUE(logged("NewCharacter"));
    EXPECT_EQ(sprite("CharacterHolder/AnimationHolder/Head"), look);
    EXPECT_EQ(lg.character1RandomCurrent, -1);
    // A kind or look draw would lengthen the log even if no sprite changed.
    EXPECT_EQ(gh::random().takeDrawLog().size(), 1u + 1u) << "only the burger's two draws";
}

TEST_F(LevelGeneratorOrders, LookChangesThirtyThreeHundredthsAfterTheOrderWithoutRepeatingItself) {
    LevelGenerator& lg = start(kCareer, 5, 0, 5, 4);
    struct Step {
        int kind;
        // Repeats are refused per kind and only against that kind's latest look. Kind 2 takes 7,
        // later refuses 7 twice and takes 8, and may then take 7 again; the looks of kind 0 in
        // between do not count.
        Ints lookDraws;
        int look;
    } steps[] = {{2, {7}, 7}, {0, {0}, 0}, {2, {7, 7, 8}, 8}, {0, {0, 1}, 1}, {2, {7}, 7}};
    for (const Step& s : steps) {
        gh::random().forceInts({s.kind, 3, 4});
        lg.GenerateNewOrder();
        const double ordered = engine().time();
        const std::string before = sprite("CharacterHolder/AnimationHolder/Head");
        gh::random().forceInts(s.lookDraws);
        // The delay of 0.33 s lies between 21/64 and 22/64, so the two checks pin the change to
        // one step of 1/64 s.
        runUntil(ordered, 21.0 / 64);  // 0.328 s: not yet
        EXPECT_EQ(sprite("CharacterHolder/AnimationHolder/Head"), before);
        // Look values still in the queue show that the look is picked when it changes, not
        // together with the order.
        EXPECT_EQ(gh::random().forcedIntsLeft(), s.lookDraws.size());
        runUntil(ordered, 22.0 / 64);  // 0.344 s: dressed
        EXPECT_EQ(gh::random().forcedIntsLeft(), 0u);
        EXPECT_EQ(sprite("CharacterHolder/AnimationHolder/Head"), "look" + std::to_string(s.look));
        EXPECT_EQ(lg.randomCurrentOfKind(s.kind), s.look);
        EXPECT_EQ(lg.randomLastOfKind(s.kind), s.look);
    }
    // These fields count the kinds from 1: kind 2 is character3 and kind 0 is character1.
    EXPECT_EQ(lg.character3RandomCurrent, 7);
    EXPECT_EQ(lg.character1RandomLast, 1);
    EXPECT_EQ(lg.character2RandomLast, 99) << "a kind that never came keeps 'none'";
}

TEST_F(LevelGeneratorOrders, NewOrderBooksThePreviousPriceAndEmptiesTrayPanelAndHints) {
    LevelGenerator& lg = start(kTimeAttack, 5, 2);
    LevelGenerator::hintsPowerActive = true;
    passFirstOrder(lg);
    EXPECT_EQ(ingredientArrows(), (Ints{0}));
    // Leave some state behind: a partly built tray, a price, arrows.
    lg.mealPrice = 4;
    // A total that is not 0 shows that the price is added to it, 10 + 4 = 14, and does not replace
    // it.
    LevelGenerator::mealEarningFinal = 10;
    obj("DeliveryHolder/Layer3").GetComponent<Image>()->sprite.name = "ing/4";
    obj("SideFoodOrder/Side1").GetComponent<Image>()->sprite.name = "side/2";
    obj("SideFoodsHolder/Side1/Button/Arrow").SetActive(true);
    obj("IngredientsHolder/Slot6/Button/Arrow").SetActive(true);
    // A side-only order: the resets hide every arrow, then the first side food's arrow shows.
    gh::random().forceInts({1, 0, 1});
    // One side food, no burger, index 1 of the pool {1, 2}: side food 2, shown at slot 1.
    lg.GenerateNewOrder();
    EXPECT_EQ(LevelGenerator::mealEarningFinal, 14);
    // The price may be cleared only after it is booked; the other way round the 4 would be lost.
    EXPECT_EQ(lg.mealPrice, 0);
    EXPECT_EQ(lg.currentSideOrder, 0);
    EXPECT_EQ(lg.sideFoodOrders, (Ints{2}));
    EXPECT_EQ(trayLayer(3), "ui/empty");
    EXPECT_EQ(trayLayerState(3), "New State");
    EXPECT_EQ(orderSide(1), "side/2");
    EXPECT_EQ(orderSide(0), "ui/empty");
    EXPECT_EQ(ingredientArrows(), Ints{});
    EXPECT_EQ(sideArrows(), (Ints{1}));
    EXPECT_EQ(state("TrayHolder/Plate"), "IgredientDeparting");
}

TEST_F(LevelGeneratorOrders, NewOrderMakesOnlyTheUnlockedButtonsInteractive) {
    LevelGenerator& lg = start(kCareer, 6, 2);
    passFirstOrder(lg, {0});
    // Ingredient ids count from 1 and side-food slots from 0, so 6 and 2 unlocked mean ids 1 to 6
    // and slots 0 and 1.
    for (int id = 1; id <= 14; ++id)
        EXPECT_EQ(ingredientButton(id).GetComponent<Button>()->interactable, id <= 6) << "ingredient " << id;
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(sideButton(slot).GetComponent<Button>()->interactable, slot < 2) << "side food " << slot;
    EXPECT_TRUE(logged("maxNumberOfSideFoodOrders 2"));
    EXPECT_TRUE(logged("GlobalVariables.numberOfUnlockedIngredients 6"));
}

TEST_F(LevelGeneratorOrders, BrokenLevelLimitsAreLoggedAndNeverHangTheDraws) {
    struct Case {
        const char* what;
        int maxLayers, unlocked, kinds;
    } cases[] = {
        {"one ingredient besides the buns", 5, 3, 2},
        {"more layers than slots", 14, 14, 2},
        {"more ingredients than buttons", 5, 20, 2},
        {"a single customer kind", 5, 5, 1},
        {"no customer kind", 5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Some of these limits leave no value that the redraw rules accept. With ids 1 to 3, a
        // 4-layer burger needs 3 under the top bun, and the layer below that can then be neither
        // 1, 2 nor 3. A single customer kind likewise can never differ from the last one.
        LevelGenerator& lg = start(kCareer, c.unlocked, 0, c.maxLayers, c.kinds);
        for (int order = 0; order < 50; ++order) {
            lg.GenerateNewOrder();
            ASSERT_LE(static_cast<int>(lg.ingredientsList.size()), LevelGenerator::kLayerSlots);
            for (int id : lg.ingredientsList) {
                EXPECT_GE(id, 1);
                EXPECT_LE(id, LevelGenerator::kIngredients);
            }
        }
        EXPECT_TRUE(logged("LevelGenerator: ")) << "the broken limit is reported";
    }
}

TEST_F(LevelGeneratorOrders, RivalChefNamesComeFromTheTwoLists) {
    LevelGenerator& lg = start(kChampionship, 14, 4);
    struct Case {
        // The first draw picks the list, 0 for boys and 1 for girls, the second the place in it; 0
        // and 14 are the two ends.
        Ints draws;
        const char* name;
    } cases[] = {{{0, 0}, "Dylan"}, {{0, 14}, "Derek"}, {{1, 0}, "Emma"}, {{1, 14}, "Jessica"}, {{0, 7}, "Brandon"}};
    for (const Case& c : cases) {
        gh::random().forceInts(c.draws);
        EXPECT_EQ(lg.GetRandomName(), c.name);
    }
    std::set<std::string> all(lg.girlNames.begin(), lg.girlNames.end());
    all.insert(lg.boyNames.begin(), lg.boyNames.end());
    // 30 distinct names in the merged set mean that the two lists share none, so the seen names
    // can be counted against the same number.
    ASSERT_EQ(all.size(), 30u);
    std::set<std::string> seen;
    // 2000 draws over 30 names make a missed one practically impossible, so a lower count points
    // to a name that cannot be drawn.
    for (int i = 0; i < 2000; ++i) {
        std::string name = lg.GetRandomName();
        EXPECT_EQ(all.count(name), 1u) << name;
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), 30u);
}

}  // namespace
}  // namespace gh::test
