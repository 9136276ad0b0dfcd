// Tips and earnings on the fixture scene: money pieces and the collected state by the tip, places
// by count (and a fifth tip), collection paying through the animation's event (once, whatever the
// taps), the tip master's self-collection after 1 s, the tips tutorial's pause and its end, and
// AddPointsToScore (goal animation once, goal texts per mode, coins doubled, coins stored).
#include <limits>
#include <string>
#include <vector>

#include "LevelGeneratorFixture.h"
#include "gameplay/GamePlayPaths.h"

namespace gh::test {
namespace {

using Strings = std::vector<std::string>;

// The helpers rely on the tree under the tips container: each child is a tip, the first child of a
// tip is its animated holder, and the first four children of the holder are the money pieces. Tips
// are numbered in the order of their creation, and a collected tip keeps its number until its
// animation destroys it.
class LevelGeneratorTips : public LevelGeneratorFixture {
protected:
    static constexpr const char* kTips = gameplay::kTipsContainer;

    // A career level whose customer (kind 0) tips `amount`.
    void careerWithTip(int amount) {
        // The start has to come first, because it leaves the current customer at -1 and the game
        // inactive. Only the first amount matters to these tests, as customer kind 0 picks it; the
        // ones behind it would expose a wrong index.
        start(kCareer);
        setTips({amount, 1, 1, 1, 1, 1, 1});
        LevelGenerator::currentCharacter = 0;
        LevelGenerator::gameActive = true;
    }
    GameObject& tip(int i) { return *obj(kTips).child(i); }
    GameObject& holder(int i) { return *tip(i).child(0); }
    std::vector<bool> pieces(int i) {
        std::vector<bool> shown;
        for (int p = 0; p < 4; ++p) shown.push_back(holder(i).child(p)->activeSelf());
        return shown;
    }
    std::string holderState(int i) { return holder(i).GetComponent<Animator>()->currentState(); }
    Vec3 place(int i) { return tip(i).localPosition(); }
};

// Compares with the small rounding tolerance of EXPECT_FLOAT_EQ, one coordinate at a time, so a
// failure names the axis that is off.
void expectPlace(Vec3 got, Vec3 want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
}

TEST_F(LevelGeneratorTips, MoneyPiecesAndCollectedStateFollowTheTip) {
    // The second piece appears above 10, the third above 20 and the fourth above 25. The collected
    // state changes only at the middle step: a tip of 20 shows two pieces and ends in the short
    // state, while 21 shows three and ends in the other one.
    struct Case {
        int amount;
        std::vector<bool> pieces;
        const char* collected;
    } cases[] = {
        {1, {true, false, false, false}, "TipsCollectedShort"},
        {10, {true, false, false, false}, "TipsCollectedShort"},
        {11, {true, true, false, false}, "TipsCollectedShort"},
        {15, {true, true, false, false}, "TipsCollectedShort"},
        {20, {true, true, false, false}, "TipsCollectedShort"},
        {21, {true, true, true, false}, "TipsCollected"},
        {25, {true, true, true, false}, "TipsCollected"},
        {26, {true, true, true, true}, "TipsCollected"},
        {30, {true, true, true, true}, "TipsCollected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tip " + std::to_string(c.amount));
        careerWithTip(c.amount);
        lg().CreateTip();
        ASSERT_EQ(obj(kTips).childCount(), 1);
        EXPECT_EQ(tip(0).GetComponent<TipsCollect>()->tipsAmount, c.amount);
        EXPECT_EQ(pieces(0), c.pieces);
        EXPECT_EQ(holderState(0), "TipsArriving");
        EXPECT_TRUE(logged("tipAmount " + std::to_string(c.amount)));
        EXPECT_EQ(logged("Kreiraj tip nesto"), c.amount > 25);
        EXPECT_EQ(LevelGenerator::numberOfTips, 1);
        takeSoundEvents();
        tip(0).GetComponent<Button>()->click();
        EXPECT_EQ(holderState(0), c.collected);
        // The count drops at the tap itself, before the animation has paid out, so the place
        // counts as free at once.
        EXPECT_EQ(LevelGenerator::numberOfTips, 0);
        EXPECT_EQ(sounds(), Strings{"Play_TipsCollect"});
        EXPECT_TRUE(logged("smanjen, ukupno ih ima 0"));
    }
}

// A new tip takes the place whose index is the number of tips lying at that moment. Two tips fill
// places 0 and 1; collecting the first leaves a count of 1, so the next tip goes to place 1 again,
// on top of the second. No frame runs in this test, so the collected tip is still child 0 and the
// later numbers do not shift.
TEST_F(LevelGeneratorTips, TipsArePlacedByCountNotByFreePlace) {
    careerWithTip(5);
    const std::vector<Vec3>& places = lg().tipsPositions;
    ASSERT_EQ(places.size(), 4u);
    expectPlace(places[0], {-39, 38, 0});
    expectPlace(places[3], {-47, 6, 0});
    lg().CreateTip();
    lg().CreateTip();
    expectPlace(place(0), places[0]);
    expectPlace(place(1), places[1]);
    tip(0).GetComponent<TipsCollect>()->Collect();
    lg().CreateTip();
    expectPlace(place(2), places[1]);  // over the tip still lying at the second place
    lg().CreateTip();
    lg().CreateTip();
    EXPECT_EQ(LevelGenerator::numberOfTips, 4);
    expectPlace(place(4), places[3]);
    // A fifth tip while four lie takes the first place again, over the oldest.
    lg().CreateTip();
    EXPECT_EQ(LevelGenerator::numberOfTips, 5);
    expectPlace(place(5), places[0]);
    EXPECT_EQ(tip(5).parent(), &obj(kTips));
}

TEST_F(LevelGeneratorTips, CollectedTipPaysOnceThroughItsAnimation) {
    // Double coins affect only the balance: a tip of 15 gives 30 coins, while the score and the
    // tips earnings grow by 15 in both cases.
    struct Case {
        bool doubleCoins;
        int coins;
    } cases[] = {{false, 15}, {true, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doubleCoins ? "double coins" : "plain coins");
        careerWithTip(15);
        GlobalVariables::doubleCoins = c.doubleCoins;
        lg().CreateTip();
        Button* button = tip(0).GetComponent<Button>();
        button->click();
        const double collected = engine().time();
        // The second tap falls between the first one and the payment at 16/64 s, when a repeated
        // collection could still start the animation again or pay twice. The button must not be
        // used after the animation's end, since it goes with the tip.
        runUntil(collected, 6.0 / 64);
        button->click();  // a second tap while it is being collected
        EXPECT_EQ(holderState(0), "TipsCollectedShort");
        runUntil(collected, 15.0 / 64);
        EXPECT_EQ(LevelGenerator::score, 0);
        runUntil(collected, 16.0 / 64);  // the payment event at 0.25 s
        EXPECT_EQ(LevelGenerator::score, 15);
        EXPECT_EQ(LevelGenerator::tipsEarningsFinal, 15);
        EXPECT_EQ(GlobalVariables::coins, c.coins);
        EXPECT_EQ(storedCoins(), c.coins);
        runUntil(collected, 1.0);
        EXPECT_EQ(obj(kTips).childCount(), 0) << "the animation's end destroys the tip";
        // Checked again at the end because a second payment could also come late; the count of 0
        // likewise shows that the second tap did not lower it to -1.
        EXPECT_EQ(LevelGenerator::score, 15);
        EXPECT_EQ(LevelGenerator::numberOfTips, 0);
    }
}

TEST_F(LevelGeneratorTips, TipMasterTipCannotBeTappedAndCollectsItselfAfterOneSecond) {
    careerWithTip(22);
    // Has to be set before the tip is created, since the button is already locked when CreateTip
    // returns.
    LevelGenerator::tipsMasterPowerActive = true;
    lg().CreateTip();
    const double created = engine().time();
    EXPECT_FALSE(tip(0).GetComponent<Button>()->interactable);
    takeSoundEvents();
    // The last frame before the full second: the tip still lies there and is still counted. After
    // collecting itself it pays 16/64 s later, the same delay as for a tapped tip.
    runUntil(created, 63.0 / 64);
    EXPECT_EQ(holderState(0), "TipsArriving");
    EXPECT_EQ(LevelGenerator::numberOfTips, 1);
    runUntil(created, 1.0);
    EXPECT_EQ(holderState(0), "TipsCollected");
    EXPECT_EQ(LevelGenerator::numberOfTips, 0);
    EXPECT_EQ(sounds(), Strings{"Play_TipsCollect"});
    runUntil(created, 1.0 + 16.0 / 64);
    EXPECT_EQ(LevelGenerator::score, 22);
    EXPECT_EQ(LevelGenerator::tipsEarningsFinal, 22);
}

TEST_F(LevelGeneratorTips, FirstTipOfTheTutorialPausesTheLevelUntilContinued) {
    // Every mode pauses on the first tip, but they resume differently. Career restarts the level
    // clock and the customer's timer, Time Attack only the clock, and the championship neither, so
    // its list holds just the stop and its clock animation stays at speed 0.
    struct Case {
        int mode;
        Strings clockCalls;
        bool customerContinues;
    } cases[] = {
        {kCareer, {"StopTimerDecrease", "StartTimerDecreaseForTut"}, true},
        {kTimeAttack, {"StopTimerDecrease", "StartTimerDecreaseForTut"}, false},
        {kChampionship, {"StopTimerDecrease"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        start(c.mode);
        setTips({5, 5, 5, 5, 5, 5, 5});
        LevelGenerator::currentCharacter = 0;
        LevelGenerator::gameActive = true;
        LevelGenerator::customerActive = true;
        // This arms the lesson: the first tip created while the flag is false pauses the level,
        // and ContinueTutorial sets it to true.
        LevelGenerator::tipsTutorial = false;
        lg().CreateTip();
        EXPECT_FALSE(LevelGenerator::gameActive);
        EXPECT_EQ(obj("ClockHolder").GetComponent<Animator>()->speed, 0.f);
        EXPECT_EQ(state("TipsTutorialHolder"), "TipsTutorialArriving");
        GameObject* arrow = tip(0).childNamed("ArrowTips");
        ASSERT_NE(arrow, nullptr);
        expectPlace(arrow->localPosition(), {0, 0, 0});
        // The arrow has to come after the holder, because the holder is looked up as the first
        // child of the tip.
        EXPECT_EQ(arrow->siblingIndex(), 1) << "after the holder";

        tip(0).GetComponent<TipsCollect>()->ContinueTutorial();
        EXPECT_TRUE(LevelGenerator::gameActive);
        EXPECT_TRUE(LevelGenerator::tipsTutorial);
        EXPECT_EQ(state("TipsTutorialHolder"), "TipsTutorialDeparting");
        EXPECT_EQ(levelClock().calls, c.clockCalls);
        EXPECT_EQ(obj("ClockHolder").GetComponent<Animator>()->speed, c.mode == kChampionship ? 0.f : 1.f);
        EXPECT_EQ(customerTimer().isSequenceRunning("TimerDecrease"), c.customerContinues);
        // The arrow is looked for only after a frame has passed, so it need not vanish within the
        // call itself.
        frames(1);
        EXPECT_EQ(tip(0).childNamed("ArrowTips"), nullptr);

        // Over for the run: a second tip and a second call change nothing.
        tip(0).GetComponent<TipsCollect>()->ContinueTutorial();
        lg().CreateTip();
        EXPECT_TRUE(LevelGenerator::gameActive);
        EXPECT_EQ(levelClock().calls, c.clockCalls);
        EXPECT_EQ(tip(1).childNamed("ArrowTips"), nullptr);
    }
}

TEST_F(LevelGeneratorTips, PointsGrowScoreAndCoinsAndTheGoalText) {
    // The animation plays only when a payment crosses the goal, from below it to at least its
    // value: 45 plus 5 reaches 50 and plays it, while 50 plus 3 started there and does not. The
    // green text depends on the new score alone, so it shows in both cases. The championship pays
    // its coins but touches neither the label nor the animation.
    struct Case {
        const char* what;
        int mode, scoreBefore, amount;
        bool doubleCoins;
        int coinsGained;
        bool goalReach;
        std::string text;
    } cases[] = {
        {"below the goal", kCareer, 40, 5, false, 5, false, "45/50"},
        {"exactly onto the goal", kCareer, 45, 5, false, 5, true, "<color=green>50</color>/50"},
        {"past the goal", kCareer, 48, 7, false, 7, true, "<color=green>55</color>/50"},
        {"already above the goal", kCareer, 50, 3, false, 3, false, "<color=green>53</color>/50"},
        {"double coins", kCareer, 0, 5, true, 10, false, "5/50"},
        {"Time Attack shows the score alone", kTimeAttack, 10, 4, false, 4, false, "14"},
        {"championship leaves the label", kChampionship, 0, 50, false, 50, false, "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.mode);
        setGoals({50, 70});
        GlobalVariables::currentLevel = 1;
        GlobalVariables::coins = 100;
        GlobalVariables::doubleCoins = c.doubleCoins;
        LevelGenerator::score = c.scoreBefore;
        obj("GoalHolder/MainGoalText").GetComponent<Text>()->text = "untouched";
        takeSoundEvents();
        lg().AddPointsToScore(c.amount);
        EXPECT_EQ(LevelGenerator::score, c.scoreBefore + c.amount);
        EXPECT_EQ(GlobalVariables::coins, 100 + c.coinsGained);
        // Read without running a frame, so the coins must be on disk by the time AddPointsToScore
        // returns.
        EXPECT_EQ(storedCoins(), 100 + c.coinsGained);
        EXPECT_EQ(obj("CoinsText").GetComponent<Text>()->text, std::to_string(100 + c.coinsGained));
        EXPECT_EQ(state("GoalHolder") == "GoalReach", c.goalReach);
        EXPECT_EQ(obj("GoalHolder/MainGoalText").GetComponent<Text>()->text, c.text);
        EXPECT_EQ(sounds(), Strings{"Play_Coins"});
        EXPECT_TRUE(logged("POZIVA SE AddPointsToScore " + std::to_string(c.amount)));
    }
}

// Signed overflow is undefined in C++, so the sums have to be limited before they wrap. Score and
// coins are capped separately: a score 3 below the top stops there when 10 is added, while the
// coins go normally from 100 to 110. In the third row the amount still fits the score, but its
// double exceeds an int, so the doubling needs the limit too.
TEST_F(LevelGeneratorTips, ScoreAndCoinSumsStopAtTheLargestIntInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* what;
        int scoreBefore, coinsBefore, amount;
        bool doubleCoins;
        int score, coins;
    } cases[] = {
        {"the score at its top", kMax - 3, 100, 10, false, kMax, 110},
        {"the coins at their top", 40, kMax - 5, 10, false, 50, kMax},
        {"doubled coins beyond the top", 0, 100, kMax / 2 + 10, true, kMax / 2 + 10, kMax},
        {"both at their top", kMax, kMax, kMax, true, kMax, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(kCareer);
        setGoals({50, 70});
        GlobalVariables::currentLevel = 1;
        GlobalVariables::coins = c.coinsBefore;
        GlobalVariables::doubleCoins = c.doubleCoins;
        LevelGenerator::score = c.scoreBefore;
        lg().AddPointsToScore(c.amount);
        EXPECT_EQ(LevelGenerator::score, c.score);
        EXPECT_EQ(GlobalVariables::coins, c.coins);
        EXPECT_EQ(storedCoins(), c.coins);
        EXPECT_EQ(obj("GoalHolder/MainGoalText").GetComponent<Text>()->text,
                  "<color=green>" + std::to_string(c.score) + "</color>/50");
    }
}

TEST_F(LevelGeneratorTips, GoalAnimationPlaysOnceOnThePaymentThatReachesTheGoal) {
    start(kCareer);
    setGoals({50, 70});
    GlobalVariables::currentLevel = 2;
    Animator* goal = obj("GoalHolder").GetComponent<Animator>();
    std::vector<bool> reached;
    // Level 2 has the goal 70 and the score runs 30, 60, 75, 85, so only the third payment crosses
    // it. The animator is put back before each payment; otherwise the state reached by the third
    // would still be there after the fourth and count twice.
    for (int amount : {30, 30, 15, 10}) {
        goal->Play("New State");
        lg().AddPointsToScore(amount);
        reached.push_back(goal->currentState() == "GoalReach");
    }
    EXPECT_EQ(reached, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(LevelGenerator::score, 85);
}

TEST_F(LevelGeneratorTips, LevelOutsideTheTableStillPaysWithoutAGoal) {
    start(kCareer);
    setGoals({50});
    // The table has one entry, so level 7 has no goal. The 60 points would pass the 50 of level 1,
    // so the quiet animation and the unchanged label show that no other level's goal is used
    // instead, while score and coins are still paid.
    GlobalVariables::currentLevel = 7;
    obj("GoalHolder/MainGoalText").GetComponent<Text>()->text = "0/50";
    lg().AddPointsToScore(60);
    EXPECT_EQ(LevelGenerator::score, 60);
    EXPECT_EQ(GlobalVariables::coins, 60);
    EXPECT_NE(state("GoalHolder"), "GoalReach");
    EXPECT_EQ(obj("GoalHolder/MainGoalText").GetComponent<Text>()->text, "0/50");
    EXPECT_TRUE(logged("no level 7"));
}

}  // namespace
}  // namespace gh::test
