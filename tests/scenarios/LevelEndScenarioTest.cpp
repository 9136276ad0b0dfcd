// The end of a career level, played on the shipped gameplay scene: once the clock shows 00:00 the
// score is final. An order served in the last second brings no new order (the item buttons stay shut)
// and a tip collected after the clock ran out, or tapped in the last moments so that it would pay
// only then, pays nothing: the result pop-up and the goal header agree on the score at 00:00.
#include <gtest/gtest.h>

#include <string>

#include "TableView.h"
#include "app/Registration.h"
#include "gameplay/LevelGenerator.h"
#include "gameplay/LevelTimer.h"
#include "platform/core/Random.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "progress/GlobalVariables.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

using balance::CounterView;
using balance::Tap;
using balance::TableView;

class LevelEnd : public ::testing::Test {
protected:
    LevelEnd() : view_(*eng_) {
        registerAllComponents();
        resetClassFields();
        prefs().reset();
        installEventSystem(*eng_);
        gh::random().clearForced();
        gh::random().seed(77);
        balance::RunSpec spec;
        spec.level = 1;
        EXPECT_TRUE(view_.enter(spec));
        EXPECT_TRUE(view_.waitForStartPopUp());
        view_.seconds(1.0);
        EXPECT_TRUE(view_.pressStart());
        GameObject* holder = eng_->Find("LevelTimer");
        timer_ = holder ? holder->GetComponent<LevelTimer>() : nullptr;
        EXPECT_NE(timer_, nullptr);
    }
    ~LevelEnd() override { prefs().reset(); }

    // Waits (at most `seconds`) until the level runs with an order whose buttons are open.
    bool awaitOrder(double seconds) {
        for (double t = 0; t < seconds; t += TableView::kFrame) {
            const CounterView v = view_.look();
            if (v.levelRunning && v.buttonsOpen && !v.burger.empty()) return true;
            view_.frame();
        }
        return false;
    }
    // Taps every item of the current order as fast as a finger can; true when it was served.
    bool serveNow() {
        const int before = LevelGenerator::score;
        for (int guard = 0; guard < 20; ++guard) {
            const CounterView v = view_.look();
            if (!v.burgerDone && v.layersPlaced < static_cast<int>(v.burger.size()))
                view_.tap({Tap::Kind::Ingredient, v.burger[static_cast<std::size_t>(v.layersPlaced)]});
            else if (!v.sidesLeft.empty()) view_.tap({Tap::Kind::SideFood, v.sidesLeft.front()});
            else break;
        }
        return LevelGenerator::score > before;
    }
    // Taps the tip lying on the counter; false when there is none.
    bool tapTip() {
        const CounterView v = view_.look();
        if (v.tips.empty()) return false;
        Tap t;
        t.kind = Tap::Kind::Tip;
        t.tip = v.tips.front();
        view_.tap(t);
        return true;
    }
    // Right after the clock's next tick, leaves it one second to run.
    void lastSecond() {
        const float shown = timer_->counterTime;
        while (timer_->counterTime == shown) view_.frame();
        timer_->counterTime = 1.f;
        tickedAt_ = eng_->time();
    }
    std::string goalHeader() {
        GameObject* o = eng_->Find("MainGoalText");
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "";
    }

    TestEngine eng_;
    TableView view_;
    LevelTimer* timer_ = nullptr;
    double tickedAt_ = 0;
};

TEST_F(LevelEnd, AnOrderServedInTheLastSecondBringsNoNewOrderAfterTheClockRanOut) {
    ASSERT_TRUE(awaitOrder(5.0));
    lastSecond();
    ASSERT_TRUE(serveNow());
    ASSERT_FALSE(view_.clockRanOut()) << "served before 00:00";
    while (!view_.clockRanOut()) view_.frame();
    const CounterView atTimeUp = view_.look();
    for (int i = 0; i < 3 * 60; ++i) {
        view_.frame();
        ASSERT_FALSE(view_.itemButtonsOpen()) << "an item button takes taps " << i << " frames after 00:00";
    }
    EXPECT_EQ(view_.look().burger, atTimeUp.burger) << "no customer orders after 00:00";
    EXPECT_TRUE(view_.resultShown());
}

TEST_F(LevelEnd, TipsPayUntilTheClockRunsOutAndNothingAfter) {
    ASSERT_TRUE(awaitOrder(5.0));
    ASSERT_TRUE(serveNow());
    view_.seconds(0.5);
    const int beforeTip = LevelGenerator::score;
    ASSERT_TRUE(tapTip());
    view_.seconds(2.0);
    EXPECT_GT(LevelGenerator::score, beforeTip) << "a tip collected while the clock runs pays";
    const int tipsBefore = LevelGenerator::tipsEarningsFinal;
    EXPECT_GT(tipsBefore, 0);

    ASSERT_TRUE(awaitOrder(5.0));
    lastSecond();
    ASSERT_TRUE(serveNow());
    // This tip is tapped a moment before 00:00; its collection would pay only after the clock ran out.
    view_.seconds(tickedAt_ + 0.9 - eng_->time());
    ASSERT_TRUE(tapTip());
    ASSERT_FALSE(view_.clockRanOut());
    while (!view_.clockRanOut()) view_.frame();
    const int atTimeUp = LevelGenerator::score;
    const int tipsAtTimeUp = LevelGenerator::tipsEarningsFinal;
    for (int i = 0; i < 4 * 60 && !view_.resultShown(); ++i) view_.frame();
    ASSERT_TRUE(view_.resultShown());
    view_.seconds(2.0);
    EXPECT_EQ(LevelGenerator::score, atTimeUp) << "no payment after 00:00";
    EXPECT_EQ(LevelGenerator::tipsEarningsFinal, tipsAtTimeUp);
    EXPECT_EQ(view_.won(), atTimeUp >= view_.goal());
    const bool headerGreen = goalHeader().find("green") != std::string::npos;
    EXPECT_EQ(headerGreen, view_.won()) << "the header says " << goalHeader();
}

TEST_F(LevelEnd, ATipLeftOnTheCounterAndTappedAfter00_00PaysNothing) {
    ASSERT_TRUE(awaitOrder(5.0));
    lastSecond();
    ASSERT_TRUE(serveNow());
    while (!view_.clockRanOut()) view_.frame();
    const int atTimeUp = LevelGenerator::score;
    view_.seconds(0.2);
    ASSERT_TRUE(tapTip()) << "the last customer's tip lies on the counter";
    view_.seconds(3.0);
    EXPECT_EQ(LevelGenerator::score, atTimeUp);
    EXPECT_EQ(LevelGenerator::tipsEarningsFinal, 0);
    EXPECT_EQ(GlobalVariables::coins, atTimeUp) << "coins grow with the score only";
}

}  // namespace
}  // namespace gh::test
