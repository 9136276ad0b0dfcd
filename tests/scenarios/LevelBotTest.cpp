// A bot plays the shipped gameplay scene from a fresh install, as a player would: the level is
// chosen through the progress fields, "GamePlay" is loaded, the goal pop-up's start button is
// tapped, and from then on the bot reads the order from the level controller (the burger still to
// build, the side foods still missing) and taps the matching item buttons and every tip lying on
// the counter with pointer presses and releases at the buttons' centres. Time steps by hand at
// 1/60 s and every run is bounded in frames, so a level that never ends fails instead of hanging.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "gameplay/LevelGenerator.h"
#include "gameplay/TipsCollect.h"
#include "menus/MenuManager.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/device/Device.h"
#include "platform/device/Input.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/core/Random.h"
#include "platform/device/Input.h"
#include "platform/ui/Text.h"
#include "progress/GlobalVariables.h"
#include "progress/LevelsParser.h"
#include "support/FreshGame.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

constexpr float kFrame = 1.f / 60;
constexpr int kLevelFrames = 90 * 60;  // the level length
constexpr int kSlack = 20 * 60;        // start delay, result delay, pop-up animations

class LevelBot : public ::testing::Test {
protected:
    LevelBot() {
        startFreshGame(eng_);
        EXPECT_TRUE(eng_->loadSceneNow("Intro"));  // the progress and sounds that outlive scenes
        eng_.frames(1, kFrame);
    }
    // A run logs no error. The banner calls of the championship look for an ad stack, which a
    // build without ads does not have; those lookups are left out here.
    ~LevelBot() override {
        for (const auto& l : logger().linesSince(0))
            if (l.level == LogLevel::Error && l.text.find("'AdsManager' not found") == std::string::npos)
                ADD_FAILURE() << "logged: " << l.text;
        prefs().reset();
    }

    // The game's way into a level: the progress fields, the scene, the goal pop-up's start button.
    void startLevel(int mode, int level) {
        GlobalVariables::GameplayMode = mode;
        GlobalVariables::numberOfWorldSelected = 1;
        GlobalVariables::currentLevel = level;
        GlobalVariables::SceneToLoad = mode == 0 ? 3 : mode;
        ASSERT_TRUE(eng_->loadSceneNow("GamePlay"));
        eng_.frames(1, kFrame);
        GameObject* holder = eng_->Find("LevelGenerator");
        ASSERT_NE(holder, nullptr);
        lg_ = holder->GetComponent<LevelGenerator>();
        ASSERT_NE(lg_, nullptr);
        // Career: the goal pop-up, after the unlock pop-up on a level that unlocks an item;
        // championship and Time Attack: the message pop-up. Each has its start button.
        if (GameObject* cont = awaitButton("PopUpUnlocked", "AnimationHolder/Body/ButtonContinue", 3 * 60)) {
            seconds(1.0);
            tap(*cont);
        }
        GameObject* start = awaitButton(mode == 1 ? "PopUpGoal" : "PopUpMessage", "AnimationHolder/Body/ButtonStart", 5 * 60);
        ASSERT_NE(start, nullptr) << "the start pop-up never opened";
        if (mode != 1) {
            EXPECT_FALSE(eng_->FindPath("Canvas/PopUps/PopUpMessage/AnimationHolder/Body/ButtonClose")->activeInHierarchy())
                << "the start message offers no way out but starting";
        }
        seconds(1.0);  // the pop-up settles
        tap(*start);
        ASSERT_TRUE(LevelGenerator::gameStarted);
    }

    // The button below the pop-up once the pop-up is open, waiting at most `maxFrames`.
    GameObject* awaitButton(const char* popUp, const char* button, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            GameObject* p = eng_->FindPath(std::string("Canvas/PopUps/") + popUp);
            if (p && p->activeInHierarchy()) return eng_->FindBelow(*p, button);
            frame();
        }
        return nullptr;
    }
    void frame() { eng_.frames(1, kFrame); }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) frame();
    }
    // A finger on the button's centre: press in one frame, release in the next.
    void tap(GameObject& button) {
        const Vec2 at = button.worldCenter();
        EXPECT_EQ(gh::buttonAt(at), &button) << "the tap at " << button.path() << " reaches another object";
        eng_->input().queuePointer({Input::PointerEvent::Kind::Press, at});
        frame();
        eng_->input().queuePointer({Input::PointerEvent::Kind::Release, at});
        frame();
    }
    // The slot's button when it can be tapped now.
    GameObject* slotButton(const char* holder, int slot) {
        GameObject* h = eng_->Find(holder);
        if (!h || slot < 0 || slot >= h->childCount()) return nullptr;
        GameObject* b = h->child(slot)->child(0);
        Button* button = b ? b->GetComponent<Button>() : nullptr;
        return button && button->interactable && b->activeInHierarchy() ? b : nullptr;
    }
    // Taps one tip on the counter; false when none is there.
    bool collectTip() {
        GameObject* tips = eng_->Find("Canvas/MainMenu/AnimationHolder/RestorantHolder/Tips");
        if (!tips) return false;
        for (TipsCollect* tip : tips->GetComponentsInChildren<TipsCollect>(false)) {
            Button* b = tip->gameObject().GetComponent<Button>();
            if (!b || !b->interactable) continue;
            tap(tip->gameObject());
            return true;
        }
        return false;
    }
    // One move of the bot: the next item the order still needs, or else a tip. False: nothing to do.
    bool move() {
        if (collectTip()) return true;
        if (!LevelGenerator::gameActive) return false;
        LevelGenerator& lg = *lg_;
        const auto next = static_cast<std::size_t>(lg.currentIndexOfIngredient);
        if (!lg.mainFoodFoodChecked && next < lg.ingredientsList.size()) {
            if (GameObject* b = slotButton("IngredientsHolder", lg.ingredientsList[next] - 1)) {
                tap(*b);
                return true;
            }
            return false;
        }
        if (!lg.sideFoodChecked && !lg.sideFoodOrders.empty()) {
            if (GameObject* b = slotButton("SideFoodsHolder", lg.sideFoodOrders.front() - 1)) {
                tap(*b);
                return true;
            }
        }
        return false;
    }
    // Plays until `done` holds or `maxFrames` have passed (idle: no taps at all); true when done.
    template <class Done>
    bool playUntil(Done done, int maxFrames, bool idle = false) {
        const std::uint64_t until = eng_->frameCount() + static_cast<std::uint64_t>(maxFrames);
        while (eng_->frameCount() < until) {
            if (done()) return true;
            if (idle || !move()) frame();
        }
        return done();
    }
    // The win pop-up's next button, as a player leaves a level; true once the bridge scene runs.
    bool leaveByNext() {
        GameObject* win = eng_->FindPath("Canvas/PopUps/WinMenu");
        GameObject* next = win ? eng_->FindBelow(*win, "AnimationHolder/WinHolder/AnimationHolder/ButtonsHolder/ButtonNext") : nullptr;
        if (!next) return false;
        seconds(2.0);  // the pop-up's arrival
        tap(*next);
        for (int i = 0; i < 10 * 60 && eng_->currentSceneName() == "GamePlay"; ++i) frame();
        return eng_->currentSceneName() != "GamePlay";
    }
    bool shown(const char* popUp) {
        GameObject* p = eng_->FindPath(std::string("Canvas/PopUps/") + popUp);
        return p && p->activeInHierarchy();
    }
    int starsOfLevel(int level) {
        GlobalVariables* gv = GlobalVariables::Instance();
        if (!gv || static_cast<int>(gv->world1Stars.size()) < level) return -2;
        return std::stoi(gv->world1Stars[level - 1]);
    }

    TestEngine eng_;
    LevelGenerator* lg_ = nullptr;
};

TEST_F(LevelBot, PassesTheFirstLevelTutorialFromAFreshInstall) {
    ASSERT_FALSE(GlobalVariables::tutorialPassed);
    startLevel(1, 1);
    EXPECT_TRUE(LevelGenerator::tutorial) << "a fresh install plays level 1 as the tutorial";
    ASSERT_TRUE(playUntil([&] { return shown("WinMenu") || shown("LoseMenu"); }, kLevelFrames + kSlack));
    EXPECT_TRUE(shown("WinMenu"));
    EXPECT_TRUE(LevelGenerator::winGame);
    EXPECT_TRUE(GlobalVariables::tutorialPassed);
    EXPECT_EQ(prefs().GetInt("tutorialPassed", 0), 1);
    EXPECT_GE(starsOfLevel(1), 1);
}

TEST_F(LevelBot, WinsCareerLevelsOfWorldOneWithStars) {
    GlobalVariables::tutorialPassed = true;
    for (int level : {1, 30, 60}) {
        SCOPED_TRACE("level " + std::to_string(level));
        startLevel(1, level);
        ASSERT_TRUE(playUntil([&] { return shown("WinMenu") || shown("LoseMenu"); }, kLevelFrames + kSlack));
        EXPECT_TRUE(shown("WinMenu")) << "score " << LevelGenerator::score;
        EXPECT_TRUE(LevelGenerator::winGame);
        EXPECT_GE(starsOfLevel(level), 1);
        EXPECT_GT(LevelGenerator::tipsEarningsFinal, 0) << "the bot collected tips";
        if (level < 60) {  // level 60's pop-up has no next button
            ASSERT_TRUE(leaveByNext());
        }
    }
}

// A level that unlocks an item opens with the unlock pop-up; its continue button closes it and the
// goal pop-up follows 0.75 s later, with the start button that starts the level.
TEST_F(LevelBot, TheUnlockPopUpsContinueButtonLeadsToTheGoalPopUp) {
    GlobalVariables::tutorialPassed = true;
    GlobalVariables::GameplayMode = 1;
    GlobalVariables::currentLevel = 1;
    ASSERT_TRUE(eng_->loadSceneNow("GamePlay"));  // the level table is read as the scene starts
    frame();
    int level = 2;
    while (level <= 60 && !(LevelsParser::levelEntry(level) && LevelsParser::levelEntry(level)->levelUnlockedItem != 0)) ++level;
    ASSERT_LE(level, 60) << "no level of world 1 unlocks an item";
    GlobalVariables::GameplayMode = 1;
    GlobalVariables::currentLevel = level;
    ASSERT_TRUE(eng_->loadSceneNow("GamePlay"));
    GameObject* cont = awaitButton("PopUpUnlocked", "AnimationHolder/Body/ButtonContinue", 3 * 60);
    ASSERT_NE(cont, nullptr);
    seconds(1.0);
    EXPECT_FALSE(shown("PopUpGoal"));
    tap(*cont);
    seconds(MenuManager::kUnlockedToGoalSeconds - 3 * kFrame);
    EXPECT_FALSE(shown("PopUpGoal"));
    seconds(3 * kFrame);
    EXPECT_TRUE(shown("PopUpGoal"));
    seconds(1.5);
    EXPECT_FALSE(shown("PopUpUnlocked")) << "the unlock pop-up is put away";
    GameObject* start = awaitButton("PopUpGoal", "AnimationHolder/Body/ButtonStart", 1);
    ASSERT_NE(start, nullptr);
    tap(*start);
    EXPECT_TRUE(LevelGenerator::gameStarted);
}

TEST_F(LevelBot, AnIdleLevelLoses) {
    GlobalVariables::tutorialPassed = true;
    startLevel(1, 1);
    ASSERT_TRUE(playUntil([&] { return shown("WinMenu") || shown("LoseMenu"); }, kLevelFrames + kSlack, true));
    EXPECT_TRUE(shown("LoseMenu"));
    EXPECT_FALSE(LevelGenerator::winGame);
    EXPECT_EQ(LevelGenerator::score, 0);
    EXPECT_EQ(starsOfLevel(1), 0) << "a lost level keeps no stars";
}

TEST_F(LevelBot, FinishesATimeAttackRun) {
    GlobalVariables::tutorialPassed = true;
    startLevel(2, 1);
    // Each served order gives two seconds back; the bot serves for a while and then lets the clock run out.
    playUntil([&] { return shown("TimeAttackEndMenu"); }, 30 * 60);
    const int served = LevelGenerator::score;
    EXPECT_GT(served, 0);
    ASSERT_TRUE(playUntil([&] { return shown("TimeAttackEndMenu"); }, kLevelFrames + kSlack, true));
    EXPECT_FALSE(LevelGenerator::gameActive);
    EXPECT_EQ(LevelGenerator::score, served);
}

TEST_F(LevelBot, FinishesAChampionshipContest) {
    GlobalVariables::tutorialPassed = true;
    startLevel(0, 1);
    ASSERT_TRUE(playUntil([&] { return LevelGenerator::gameActive; }, 5 * 60));
    seconds(1.0);
    for (int id : {1, 3, 4, 5, 2}) {
        GameObject* b = slotButton("IngredientsHolder", id - 1);
        ASSERT_NE(b, nullptr) << "ingredient " << id;
        tap(*b);
    }
    EXPECT_TRUE(lg_->championshipEndOrder);
    if (GameObject* side = slotButton("SideFoodsHolder", 0)) tap(*side);
    const int coinsBefore = GlobalVariables::coins;
    GameObject* submit = eng_->Find("ButtonSubmit");
    ASSERT_NE(submit, nullptr);
    tap(*submit);
    GameObject* board = nullptr;
    ASSERT_TRUE(playUntil(
        [&] {
            board = eng_->Find("ChampionshipLeaderBoard");
            return board != nullptr && GlobalVariables::coins != coinsBefore;
        },
        15 * 60, true));
    // The judges leave and the leaderboard rises with its three places; Back now closes it (state 4).
    ASSERT_TRUE(playUntil(
        [&] {
            Animator* a = board ? board->GetComponent<Animator>() : nullptr;
            return a && a->currentState() == "ChampionshipLeaderBoardArriving";
        },
        10 * 60, true));
    EXPECT_EQ(MenuManager::popupType, 4);
    const int prize = GlobalVariables::coins - coinsBefore;
    EXPECT_TRUE(prize == 500 || prize == 100 || prize == 50) << prize;
    EXPECT_EQ(prefs().GetInt("coins", -1), GlobalVariables::coins);
    EXPECT_EQ(prefs().GetInt("ChefPlayed", 0), 1);
}


// On the desktop the same level plays from the keyboard: Space starts it from the goal pop-up, and
// the keys shown on the slots place the ingredients and side foods.
TEST_F(LevelBot, KeyboardPlaysALevelThroughTheSameButtons) {
    eng_->device().setHasKeyboard(true);
    GlobalVariables::GameplayMode = 1;
    GlobalVariables::numberOfWorldSelected = 1;
    GlobalVariables::currentLevel = 2;
    GlobalVariables::SceneToLoad = 1;
    ASSERT_TRUE(eng_->loadSceneNow("GamePlay"));
    frame();
    lg_ = eng_->Find("LevelGenerator")->GetComponent<LevelGenerator>();
    const std::string ingredientKeys[] = {"1", "2", "3", "4", "5", "6", "7", "Q", "W", "E", "R", "T", "Y", "U"};
    const std::string sideKeys[] = {"8", "9", "I", "O"};
    for (int i = 0; i < 14; ++i) {
        GameObject* cap = eng_->FindBelow(*eng_->Find("IngredientsHolder"), "#" + std::to_string(i) + "/#0/KeyCap");
        ASSERT_NE(cap, nullptr);
        EXPECT_TRUE(cap->activeSelf());
        EXPECT_EQ(cap->GetComponent<Text>()->text, ingredientKeys[i]);
    }
    ASSERT_NE(awaitButton("PopUpGoal", "AnimationHolder/Body/ButtonStart", 5 * 60), nullptr);
    seconds(1.0);
    auto press = [&](const std::string& name) {
        eng_->input().queueKeyDown(*keyFromName(name));
        frame();
        eng_->input().queueKeyUp(*keyFromName(name));
        frame();
    };
    press("Space");
    ASSERT_TRUE(LevelGenerator::gameStarted);
    seconds(3.0);  // the first order arrives
    ASSERT_FALSE(lg_->ingredientsList.empty());
    const int before = LevelGenerator::score;
    int items = 0;
    for (int id : std::vector<int>(lg_->ingredientsList)) {
        press(ingredientKeys[id - 1]);
        ++items;
    }
    for (int side : std::vector<int>(lg_->sideFoodOrders)) {
        press(sideKeys[side - 1]);
        ++items;
    }
    EXPECT_EQ(LevelGenerator::score, before + items) << "the order is served at its price";
}

}  // namespace
}  // namespace gh::test
