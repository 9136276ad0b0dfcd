// The order loop in the shipped gameplay scene: the long-lived objects come from the intro scene,
// the level is set up the way the headless driver sets one up (mode, unlocks and order limits, then
// the first order), and every item is tapped with pointer presses and releases at the
// button's centre through the event system. Ten career orders (the first rebuilt after a wrong tap) pay
// their prices into the score, the coins and the stored coins, without any scene fault; a Time
// Attack order and a championship plate run on the same scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/LevelGenerator.h"
#include "presentation/AnimEvents.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/device/Input.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/core/Random.h"
#include "progress/GlobalVariables.h"
#include "support/GameComponents.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

class LevelGeneratorScene : public ::testing::Test {
protected:
    static constexpr float kStep = 1.f / 64;

    LevelGeneratorScene() {
        test::registerGameComponents();
        resetClassFields();
        prefsFile_ = eng_.userDir() / "prefs.json";
        prefs().open(prefsFile_);
        installEventSystem(*eng_);
        gh::random().clearForced();
        gh::random().seed(777);
    }
    ~LevelGeneratorScene() override { prefs().reset(); }

    // The intro's survivors, then the gameplay scene in `mode`, as the level set-up would leave it.
    LevelGenerator& play(int mode, int unlockedIngredients, int unlockedSideFoods, int level = 1) {
        EXPECT_TRUE(eng_->loadSceneNow("Intro"));
        eng_.frames(1, kStep);
        GlobalVariables::GameplayMode = mode;
        GlobalVariables::currentLevel = level;
        GlobalVariables::numberOfWorldSelected = 1;
        GlobalVariables::tutorialPassed = true;  // no tutorial veil over the buttons
        AnimEvents::startShowned = true;         // no start pop-up over the buttons
        EXPECT_TRUE(eng_->loadSceneNow("GamePlay"));
        eng_.frames(1, kStep);
        GameObject* holder = eng_->Find("LevelGenerator");
        EXPECT_NE(holder, nullptr);
        LevelGenerator* lg = holder ? holder->GetComponent<LevelGenerator>() : nullptr;
        EXPECT_NE(lg, nullptr);
        // The unlocks as given, in place of what level 1's rules made of them at scene start.
        GlobalVariables::numberOfUnlockedIngredients = unlockedIngredients;
        GlobalVariables::numberOfUnlockedSideFoods = unlockedSideFoods;
        lg->maxNumberOfSideFoodOrders = unlockedSideFoods;
        seconds(0.7);  // the curtain lifts off the counter
        lg->maxNumberOfIngredientsPerOrder = mode == 1 ? 5 : 10;
        lg->maxNumberOfCharachters = 2;
        return *lg;
    }
    void frames(int n) { eng_.frames(n, kStep); }
    void seconds(double s) {
        const double from = eng_->time();
        while (eng_->time() - from < s - 1e-9) frames(1);
    }
    // A finger on the button's centre: press in one frame, release in the next.
    void tap(GameObject& button) {
        const Vec2 at = button.worldCenter();
        EXPECT_EQ(buttonAt(at), &button) << "the tap at " << button.path() << " reaches another object";
        eng_->input().queuePointer({Input::PointerEvent::Kind::Press, at});
        frames(1);
        eng_->input().queuePointer({Input::PointerEvent::Kind::Release, at});
        frames(1);
    }
    GameObject& slotButton(const char* holder, int slot) {
        GameObject* b = eng_->Find(holder);
        EXPECT_NE(b, nullptr) << holder;
        return *b->child(slot)->child(0);
    }
    void tapIngredient(int id) { tap(slotButton("IngredientsHolder", id - 1)); }
    void tapSide(int slot) { tap(slotButton("SideFoodsHolder", slot)); }
    std::vector<std::string> faults() {
        std::vector<std::string> out;
        for (const auto& l : logger().linesSince(0))
            if (l.text.find("Scene fault") != std::string::npos || l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }
    int storedCoins() {
        PreferenceStore disk;
        disk.open(prefsFile_);
        return disk.GetInt("coins", -1);
    }

    TestEngine eng_;
    std::filesystem::path prefsFile_;
};

TEST_F(LevelGeneratorScene, TenCareerOrdersPayTheirPricesThroughRealTaps) {
    LevelGenerator& lg = play(1, 5, 1);
    logger().clear();
    LevelGenerator::gameActive = true;
    lg.GenerateNewOrder();
    lg.FoodDeliveryStart();
    int paid = 0;
    for (int order = 0; order < 10; ++order) {
        SCOPED_TRACE("order " + std::to_string(order));
        const std::vector<int> burger = lg.ingredientsList;
        const std::vector<int> sides = lg.sideFoodOrdersBackUp;
        ASSERT_FALSE(burger.empty() && sides.empty());
        if (order == 0) {  // the first order is always a burger
            tapIngredient(burger[0]);
            tapIngredient(burger[1] == 3 ? 4 : 3);  // anything but the second layer
            EXPECT_EQ(lg.mealPrice, 0);
            EXPECT_EQ(lg.currentIndexOfIngredient, 0);
            EXPECT_EQ(eng_->Find("DeliveryHolder")->child(0)->GetComponent<Image>()->sprite.name, lg.empty.name)
                << "the wrong tap emptied the tray";
        }
        for (int id : burger) tapIngredient(id);
        for (int id : sides) tapSide(id - 1);
        paid += static_cast<int>(burger.size() + sides.size());
        EXPECT_EQ(LevelGenerator::score, paid);
        seconds(1.0);
        frames(1);
    }
    EXPECT_EQ(GlobalVariables::coins, paid);
    EXPECT_EQ(storedCoins(), paid);
    EXPECT_GE(LevelGenerator::mealEarningFinal, paid - 10) << "every served order but the last is booked";
    int tips = 0;  // a tip left on the counter leaves by itself after a while: counted as it is made
    for (const auto& l : logger().linesSince(0)) tips += l.text.starts_with("tipAmount ") ? 1 : 0;
    EXPECT_EQ(tips, 10) << "every served customer left a tip";
    EXPECT_EQ(faults(), std::vector<std::string>{});
}

TEST_F(LevelGeneratorScene, TimeAttackOrderAndChampionshipPlateOnTheShippedScene) {
    LevelGenerator& ta = play(2, 14, 4);
    LevelGenerator::gameActive = true;
    ta.GenerateNewOrder();
    for (int id : std::vector<int>(ta.ingredientsList)) tapIngredient(id);
    for (int id : std::vector<int>(ta.sideFoodOrdersBackUp)) tapSide(id - 1);
    EXPECT_EQ(LevelGenerator::score, ta.numberOfIngredientsForMainMeal + static_cast<int>(ta.sideFoodOrdersBackUp.size()));

    resetClassFields();
    LevelGenerator& champ = play(0, 14, 4);
    champ.EnableInteraction();
    for (int id : {1, 7, 7, 12, 2}) tapIngredient(id);
    tapSide(3);
    EXPECT_EQ(champ.championshipallMealsOrder, (std::vector<int>{1, 7, 7, 12, 2, 23}));
    EXPECT_TRUE(champ.championshipEndOrder);
    EXPECT_EQ(eng_->Find("DeliveryHolder")->child(4)->GetComponent<Image>()->sprite.name, champ.IngredientsSprites[1].name);
}

// The scene's own buttons reach the level set-up: a start power-up row buys, the goal pop-up's start
// button starts the level 1.5 s later, the win pop-up's next button leaves for the next level.
TEST_F(LevelGeneratorScene, TheGoalAndWinButtonsBuyStartAndLeave) {
    LevelGenerator& lg = play(1, 5, 1, 8);
    GlobalVariables::coins = 1200;
    GameObject* goal = eng_->FindPath("Canvas/PopUps/PopUpGoal");
    ASSERT_NE(goal, nullptr);
    goal->SetActive(true);  // as the start-of-level pop-up opens it
    auto click = [&](GameObject* from, const char* path) {
        GameObject* o = eng_->FindBelow(*from, path);
        ASSERT_NE(o, nullptr) << path;
        Button* b = o->GetComponent<Button>();
        ASSERT_NE(b, nullptr) << path;
        EXPECT_TRUE(b->interactable) << path;
        b->click();
    };
    click(goal, "AnimationHolder/Body/ContentHolder/PowerslHolder/#0/#0");
    EXPECT_TRUE(LevelGenerator::hintsPowerActive);
    EXPECT_EQ(GlobalVariables::coins, 200);
    click(goal, "AnimationHolder/Body/ButtonStart");
    EXPECT_TRUE(LevelGenerator::gameStarted);
    EXPECT_FALSE(lg.ingredientsList.empty());
    seconds(1.5 - kStep);
    EXPECT_FALSE(LevelGenerator::gameActive);
    frames(1);
    EXPECT_TRUE(LevelGenerator::gameActive);
    EXPECT_TRUE(eng_->Find("ButtonPause")->GetComponent<Button>()->interactable);

    GameObject* win = eng_->FindPath("Canvas/PopUps/WinMenu");
    ASSERT_NE(win, nullptr);
    win->SetActive(true);
    click(win, "AnimationHolder/WinHolder/AnimationHolder/ButtonsHolder/ButtonNext");
    EXPECT_EQ(GlobalVariables::currentLevel, 9);
    EXPECT_FALSE(LevelGenerator::hintsPowerActive);
    EXPECT_EQ(eng_->FindPath("Canvas/PopUps/LoadingHolder/LoadingHolder/AnimationHolder")->GetComponent<Animator>()->currentState(),
              "LoadingGameplayArriving");
}

}  // namespace
}  // namespace gh::test
