// Taps and serving on the fixture scene, through the buttons' scene bindings: the road of one tap
// in a career level (each layer, the serve, score and coins, the customer's happy departure, the
// tip, the next order 1 s later and the next look 0.33 s after that, the patience timer's restart),
// wrong taps of every kind, serving on the last tap of either part, side foods in any order, the
// hint arrows (hints power-up and tutorial), and the Time Attack clock.
#include <algorithm>
#include <string>
#include <vector>

#include "LevelGeneratorFixture.h"

namespace gh::test {
namespace {

using Ints = std::vector<int>;
using Strings = std::vector<std::string>;

// Plays orders tap by tap and checks what each tap and each serve changes. order() queues the
// draws and generates; taps() then turns codes into button presses. A correct tap adds 1 to
// mealPrice, a wrong one empties the tray and puts the order back to its start, and the tap that
// completes both the burger and the side-food part pays the price into the score. timeAttack()
// gets the first order of the level, which has no side foods, out of the way and drops its
// recorded sounds. Delayed steps are reached by moving the engine clock from the moment of the
// serve.
class LevelGeneratorServing : public LevelGeneratorFixture {
protected:
    // Forces the next order's draws and generates it; every forced value must be used.
    void order(const Ints& draws) {
        gh::random().forceInts(draws);
        lg().GenerateNewOrder();
        // A leftover value means that the order took another path than the test planned. ASSERT
        // ends only this helper; the calling test goes on.
        ASSERT_EQ(gh::random().forcedIntsLeft(), 0u) << "the order drew fewer values than forced";
    }
    // A Time Attack level with 5 ingredients and 4 side foods past its first order.
    void timeAttack() {
        start(kTimeAttack, 5, 4);
        order({0, 3, 3});
        // Taking the events empties the record, so later sound checks list only what the test
        // itself caused.
        takeSoundEvents();
    }
    // "i3": tap ingredient 3; "s1": tap side-food slot 1.
    void taps(const Strings& list) {
        for (const std::string& t : list) {
            // All characters after the letter form the number, so two-digit ids work too.
            // Ingredients go by id from 1, side foods by slot from 0.
            int n = std::stoi(t.substr(1));
            if (t[0] == 'i') tapIngredient(n);
            else tapSide(n);
        }
    }
    // A tray slot counts as reset only when both its sprite and its animation state are back at
    // their start values.
    void expectEmptyTray() {
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(trayLayer(i), "ui/empty") << "tray layer " << i;
            EXPECT_EQ(trayLayerState(i), "New State") << "tray layer " << i;
        }
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(traySide(j), "ui/empty") << "tray side food " << j;
            EXPECT_EQ(traySideState(j), "New State") << "tray side food " << j;
        }
    }
};

// Burger {1, 3, 2} with side foods {2, 4} (draws: 2 side foods, a burger, 3 layers, layer 3,
// side-food indexes 1 and 2).
const Ints kBurgerAndTwoSides{2, 1, 3, 3, 1, 2};
// Side foods {3, 1} without a burger.
const Ints kTwoSidesOnly{2, 0, 2, 0};
// Burger {1, 3, 4, 2} with side foods {1, 2}.
const Ints kFourLayersTwoSides{2, 1, 4, 3, 4, 0, 0};

TEST_F(LevelGeneratorServing, RoadOfOneTapInACareerLevel) {
    start(kCareer, 5, 0, 5, 2);
    setTips({5, 12, 18, 22, 25, 30, 40});
    LevelGenerator::gameActive = true;
    order({1, 3, 4});  // kind 1, burger {1, 4, 2}
    ASSERT_EQ(lg().ingredientsList, (Ints{1, 4, 2}));
    lg().FoodDeliveryStart();
    EXPECT_EQ(state("FoodDeliveryHolder"), "TrayArriving");
    customerTimer().StartCustomerTimer();
    frames(1);
    takeSoundEvents();

    tapIngredient(1);
    EXPECT_EQ(trayLayer(0), "ing/1");
    EXPECT_EQ(trayLayerState(0), "IgredientArrival");
    EXPECT_EQ(state("TrayHolder/Plate"), "IgredientArrival");
    // Each correct tap adds 1, so the price equals the number of items placed so far.
    EXPECT_EQ(lg().mealPrice, 1);
    // The layer expected next: index 1 of {1, 4, 2} is ingredient 4.
    EXPECT_EQ(lg().currentIndexOfIngredient, 1);
    EXPECT_EQ(sounds(), Strings{"Play_Ingredient"});

    tapIngredient(4);
    EXPECT_EQ(trayLayer(1), "ing/4");
    EXPECT_EQ(trayLayerState(1), "IgredientArrival");
    EXPECT_EQ(lg().mealPrice, 2);
    EXPECT_EQ(LevelGenerator::score, 0) << "nothing is paid before the order is complete";

    // With no side foods in the order the top bun completes it, and the price of 3 goes into the
    // score, the coins and the stored coins at once.
    tapIngredient(2);
    const double served = engine().time();
    EXPECT_EQ(trayLayer(2), "ing/2");
    EXPECT_EQ(LevelGenerator::score, 3);
    EXPECT_EQ(GlobalVariables::coins, 3);
    EXPECT_EQ(storedCoins(), 3);
    EXPECT_EQ(obj("CoinsText").GetComponent<Text>()->text, "3");
    EXPECT_EQ(badge(), "ui/correct");
    EXPECT_EQ(state("CorrectHolder"), "CorrectArrival");
    EXPECT_EQ(state("CharacterHolder/AnimationHolder"), "CharacterHappyDeparting");
    EXPECT_EQ(state("FoodDeliveryHolder"), "TrayDeparting");
    EXPECT_EQ(sounds(), (Strings{"Play_Ingredient", "Play_Ingredient", "Play_Coins", "Stop_CustomerMad",
                                 "Play_CustomerHappyDeparting"}));
    EXPECT_FALSE(LevelGenerator::customerActive) << "the patience timer stops at the serve";
    EXPECT_EQ(obj("Canvas/MainMenu/AnimationHolder/RestorantHolder/Tips").childCount(), 1);
    EXPECT_EQ(LevelGenerator::numberOfTips, 1);
    // Locked buttons keep a quick extra tap from counting against an order that has just been
    // served.
    for (int id = 1; id <= 5; ++id)
        EXPECT_FALSE(ingredientButton(id).GetComponent<Button>()->interactable) << "button " << id << " during the serve";

    // The patience timer restarts 0.7 s after its reset.
    runUntil(served, 44.0 / 64);
    EXPECT_FALSE(LevelGenerator::customerActive);
    runUntil(served, 45.0 / 64);
    EXPECT_TRUE(LevelGenerator::customerActive);

    // The next order 1 s after the serve.
    gh::random().forceInts({0, 3, 5});  // kind 0, burger {1, 5, 2}
    runUntil(served, 63.0 / 64);
    // At 0.984 s the served order is still in place and the buttons are still locked.
    EXPECT_EQ(lg().ingredientsList, (Ints{1, 4, 2}));
    EXPECT_FALSE(ingredientButton(1).GetComponent<Button>()->interactable);
    runUntil(served, 1.0);
    EXPECT_EQ(gh::random().forcedIntsLeft(), 0u);
    EXPECT_EQ(lg().ingredientsList, (Ints{1, 5, 2}));
    EXPECT_EQ(LevelGenerator::currentCharacter, 0);
    EXPECT_EQ(LevelGenerator::mealEarningFinal, 3) << "the served order is booked with the next one";
    EXPECT_TRUE(ingredientButton(1).GetComponent<Button>()->interactable);
    EXPECT_EQ(trayLayer(0), "ui/empty");
    EXPECT_EQ(state("TrayHolder/Plate"), "IgredientDeparting");

    // Its look 0.33 s after that.
    const double reordered = engine().time();
    gh::random().forceInts({2});
    runUntil(reordered, 21.0 / 64);
    EXPECT_NE(sprite("CharacterHolder/AnimationHolder/Head"), "look2");
    runUntil(reordered, 22.0 / 64);
    EXPECT_EQ(sprite("CharacterHolder/AnimationHolder/Head"), "look2");
}

TEST_F(LevelGeneratorServing, WrongTapEmptiesTheTrayAndKeepsTheOrder) {
    struct Case {
        const char* what;
        Ints order;
        Strings taps;  // the last one is the wrong one
        // True only for the side-only order, whose missing burger counts as done. A real burger
        // goes back to unfinished, even when it was complete before the mistake.
        bool burgerDone;   // mainFoodFoodChecked after the wrong tap
    } cases[] = {
        {"a layer out of turn", kBurgerAndTwoSides, {"s1", "i1", "i5"}, false},
        {"the top bun before its turn", kBurgerAndTwoSides, {"i1", "i2"}, false},
        {"an ingredient on a side-only order", kTwoSidesOnly, {"s2", "i1"}, true},
        {"a side food that was not ordered", kBurgerAndTwoSides, {"i1", "s1", "s0"}, false},
        {"a side food served already", kBurgerAndTwoSides, {"s1", "i1", "s1"}, false},
        {"an ingredient after the burger is complete", kBurgerAndTwoSides, {"i1", "i3", "i2", "s3", "i1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        timeAttack();
        order(c.order);
        const Ints burger = lg().ingredientsList;
        // Read from the backup, which keeps the full list in drawn order; the wrong tap must bring
        // sideFoodOrders back to exactly this.
        const Ints sides = lg().sideFoodOrdersBackUp;
        Strings before(c.taps.begin(), c.taps.end() - 1);
        taps(before);
        // The price counts correct taps, so this proves that the last tap of the case is its first
        // wrong one.
        ASSERT_EQ(lg().mealPrice, static_cast<int>(before.size())) << "every tap before the last one is correct";
        takeSoundEvents();
        taps({c.taps.back()});
        EXPECT_EQ(lg().mealPrice, 0);
        EXPECT_EQ(lg().currentSideOrder, 0);
        EXPECT_EQ(lg().currentIndexOfIngredient, 0);
        EXPECT_EQ(lg().ingredientsList, burger);
        EXPECT_EQ(lg().sideFoodOrders, sides);
        EXPECT_EQ(lg().mainFoodFoodChecked, c.burgerDone);
        EXPECT_FALSE(lg().sideFoodChecked);
        expectEmptyTray();
        EXPECT_EQ(badge(), "ui/incorrect");
        EXPECT_EQ(state("CorrectHolder"), "CorrectArrival");
        EXPECT_EQ(sounds(), Strings{"Play_WrongIngredient"});
        // A wrong tap costs 2 on the level clock, and the single entry shows that the correct taps
        // before it left the clock alone.
        EXPECT_EQ(levelClock().calls, Strings{"AddOrRemoveTime -2"});
        EXPECT_EQ(LevelGenerator::score, 0);
        // The same order can be built again from the bottom.
        for (int id : burger) tapIngredient(id);
        // A side food's slot is its id minus 1. For the side-only order the burger is empty, so
        // only this loop taps.
        for (int id : sides) tapSide(id - 1);
        // One point per item of the rebuilt order: 3 layers and 2 side foods give 5, with nothing
        // carried over from the taps before the mistake.
        EXPECT_EQ(LevelGenerator::score, static_cast<int>(burger.size() + sides.size()));
    }
}

TEST_F(LevelGeneratorServing, OrderIsServedOnItsLastCorrectTapWhicheverPartItCompletes) {
    struct Case {
        const char* what;
        Ints order;
        Strings taps;
        // One per layer and one per side food: {1, 3, 4, 2} with two side foods pays 4 + 2 = 6.
        int price;
    } cases[] = {
        {"burger, then side foods", kBurgerAndTwoSides, {"i1", "i3", "i2", "s1", "s3"}, 5},
        {"side foods, then burger", kBurgerAndTwoSides, {"s3", "s1", "i1", "i3", "i2"}, 5},
        {"mixed", kBurgerAndTwoSides, {"i1", "s3", "i3", "i2", "s1"}, 5},
        {"four layers and two side foods pay 6", kFourLayersTwoSides, {"i1", "i3", "s1", "i4", "s0", "i2"}, 6},
        {"side foods only", kTwoSidesOnly, {"s0", "s2"}, 2},
        {"burger only", {0, 4, 3, 4}, {"i1", "i3", "i4", "i2"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        timeAttack();
        order(c.order);
        for (size_t t = 0; t < c.taps.size(); ++t) {
            // Checked before each tap, so an order served too early fails here and names the tap.
            EXPECT_EQ(LevelGenerator::score, 0) << "served before tap " << t;
            taps({c.taps[t]});
        }
        EXPECT_EQ(LevelGenerator::score, c.price);
        EXPECT_TRUE(lg().mainFoodFoodChecked);
        EXPECT_TRUE(lg().sideFoodChecked);
        EXPECT_EQ(badge(), "ui/correct");
        // A single entry: the clock gains 2 for the whole order, not for each correct tap.
        EXPECT_EQ(levelClock().calls, Strings{"AddOrRemoveTime 2"});
        EXPECT_EQ(state("FoodDeliveryHolder"), "TrayDeparting");
        EXPECT_FALSE(ingredientButton(1).GetComponent<Button>()->interactable);
        EXPECT_FALSE(sideButton(0).GetComponent<Button>()->interactable);
    }
}

TEST_F(LevelGeneratorServing, SideFoodsLandOnTheirOwnTraySlots) {
    timeAttack();
    order(kTwoSidesOnly);
    // The order is {3, 1}, and slot 2 holds side food 3. It must land on tray slot 2, not on the
    // first free one.
    tapSide(2);
    EXPECT_EQ(traySide(2), "side/3");
    EXPECT_EQ(traySideState(2), "IgredientArrival");
    EXPECT_EQ(traySide(0), "ui/empty");
    // The served id leaves the open list, so only 1 is still to come.
    EXPECT_EQ(lg().sideFoodOrders, (Ints{1}));
    EXPECT_EQ(lg().currentSideOrder, 1);
    EXPECT_EQ(sounds(), Strings{"Play_Ingredient"});
}

TEST_F(LevelGeneratorServing, HintArrowsPointAtTheNextItemAndReturnAfterAWrongTap) {
    struct Case {
        // Either flag alone must be enough to show the arrows.
        bool power, tutorial;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power ? "hints power-up" : "tutorial");
        timeAttack();
        LevelGenerator::hintsPowerActive = c.power;
        LevelGenerator::tutorial = c.tutorial;
        order(kBurgerAndTwoSides);  // burger {1, 3, 2}, side foods {2, 4}
        // Arrows are listed by slot, which is id minus 1: burger {1, 3, 2} points at 0, then 2,
        // then 1, and side foods {2, 4} at 1, then 3.
        EXPECT_EQ(ingredientArrows(), (Ints{0}));
        EXPECT_EQ(sideArrows(), (Ints{1}));
        tapIngredient(1);
        EXPECT_EQ(ingredientArrows(), (Ints{2}));
        tapSide(1);
        EXPECT_EQ(sideArrows(), (Ints{3}));
        tapIngredient(3);
        EXPECT_EQ(ingredientArrows(), (Ints{1}));
        // The mistake also takes back side food 2, so its arrow returns to slot 1 while the
        // burger's returns to slot 0.
        tapIngredient(5);  // wrong
        EXPECT_EQ(ingredientArrows(), (Ints{0}));
        EXPECT_EQ(sideArrows(), (Ints{1}));
        taps({"i1", "i3", "i2"});
        EXPECT_EQ(ingredientArrows(), Ints{}) << "the top bun's arrow goes with the complete burger";
        // Served against the arrow's order, slot 3 before slot 1, to show that the arrow is a hint
        // and not a rule.
        taps({"s3", "s1"});
        EXPECT_EQ(sideArrows(), Ints{});
        EXPECT_EQ(LevelGenerator::score, 5);
        // The flags are static, and the next case calls timeAttack() before it sets its own, so
        // they have to be off by then.
        LevelGenerator::hintsPowerActive = false;
        LevelGenerator::tutorial = false;
    }
}

TEST_F(LevelGeneratorServing, NoArrowShowsWithoutHints) {
    timeAttack();
    order(kBurgerAndTwoSides);
    // Covers a correct layer, a correct side food, a wrong tap with its reset, and then the order
    // up to its last open item; slot 3 is left out so that nothing is served.
    for (const Strings& step : {Strings{"i1"}, Strings{"s1"}, Strings{"i5"}, Strings{"i1", "i3", "i2", "s1"}}) {
        taps(step);
        EXPECT_EQ(ingredientArrows(), Ints{});
        EXPECT_EQ(sideArrows(), Ints{});
    }
}

TEST_F(LevelGeneratorServing, TimeAttackMovesTheClockAndLeavesNoTip) {
    timeAttack();
    order(kBurgerAndTwoSides);
    // Both taps are wrong: the burger starts with 1, and slot 0 is side food 1, which is not in
    // {2, 4}. Each costs 2, although the tray is still empty.
    taps({"i4", "s0"});
    taps({"i1", "i3", "i2", "s1", "s3"});
    EXPECT_EQ(levelClock().calls, (Strings{"AddOrRemoveTime -2", "AddOrRemoveTime -2", "AddOrRemoveTime 2"}));
    EXPECT_EQ(LevelGenerator::score, 5);
    EXPECT_EQ(obj("GoalHolder/MainGoalText").GetComponent<Text>()->text, "5");
    EXPECT_EQ(LevelGenerator::numberOfTips, 0);
    EXPECT_EQ(obj("Canvas/MainMenu/AnimationHolder/RestorantHolder/Tips").childCount(), 0);
    EXPECT_NE(state("CharacterHolder/AnimationHolder"), "CharacterHappyDeparting");
}

TEST_F(LevelGeneratorServing, CareerWrongTapLeavesTheClockAndTheCustomerAlone) {
    start(kCareer, 5, 0, 5, 2);
    setTips({5, 5, 5, 5, 5, 5, 5});
    LevelGenerator::gameActive = true;
    order({0, 3, 4});
    customerTimer().StartCustomerTimer();
    // The burger is {1, 4, 2}, so starting with 3 is a mistake.
    tapIngredient(3);
    EXPECT_EQ(levelClock().calls, Strings{});
    // The patience timer keeps running after a mistake, unlike after a serve.
    EXPECT_TRUE(LevelGenerator::customerActive);
    EXPECT_EQ(LevelGenerator::numberOfTips, 0);
}

TEST_F(LevelGeneratorServing, MisboundButtonsAreReportedAndIgnored) {
    timeAttack();
    order(kBurgerAndTwoSides);
    tapIngredient(1);
    // Ids run from 1 to 14 and slots from 0 to 3; these four values lie just outside each end.
    lg().ClickedIngredient(15);
    lg().ClickedIngredient(0);
    lg().ClickedSideFood(4);
    lg().ClickedSideFood(-1);
    // The 1 comes from the correct tap before; a wrong tap would have set the price back to 0.
    EXPECT_EQ(lg().mealPrice, 1) << "a misbound button is no wrong tap";
    EXPECT_TRUE(logged("ClickedIngredient: 15 is no ingredient id"));
    EXPECT_TRUE(logged("ClickedSideFood: 4 is no side-food slot"));
}

}  // namespace
}  // namespace gh::test
