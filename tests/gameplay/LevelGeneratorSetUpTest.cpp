// Level set-up and start on the fixture scene: the career tables, the mode rules, the tutorial flags,
// the goal and unlock pop-ups, the unlocked slots and power-ups, the start sequence stepped frame by
// frame, leaving by restart / next / home, the start power-ups bought with coins and the hint panel.
#include <cmath>
#include <string>
#include <vector>

#include "gameplay/LevelGeneratorFixture.h"
#include "platform/core/Clock.h"

namespace gh::test {
namespace {

using Ints = std::vector<int>;
using Strings = std::vector<std::string>;
// Colour checks use exact equality with this value, so an unlocked picture has to be set to plain
// white; a tint that merely looks white fails the test.
constexpr Color kWhite{1.f, 1.f, 1.f, 1.f};

// The accessors dereference what GetComponent returns, so a path passed to them must name an
// object that really carries that component. active() reads the object's own switch, so it can be
// true for an object whose parent is off.
class LevelGeneratorSetUp : public LevelGeneratorFixture {
protected:
    bool active(const std::string& path) { return obj(path).activeSelf(); }
    Button& button(const std::string& path) { return *obj(path).GetComponent<Button>(); }
    Color color(const std::string& path) { return obj(path).GetComponent<Image>()->color; }
    std::string text(const std::string& path) { return obj(path).GetComponent<Text>()->text; }
    // The row order 0, 1, 2 is shared by the preference keys, the power-up flags and the expected
    // values in the tests below. If it changes here, those arrays must change with it. Any other
    // number falls through to the third row.
    std::string row(int r) { return "PowerslHolder/" + std::string(r == 0 ? "Hints" : r == 1 ? "TipMaster" : "HappyTime"); }
    LgAdsDouble& ads() { return *obj("AdsManager").GetComponent<LgAdsDouble>(); }
    // Opens a second store on the fixture's preference file, so the answer is what reached the
    // disk and not what the running game holds in memory. The flags checked with it are stored as
    // 1, so the default of -1 stands for a key that was never written.
    int storedInt(const std::string& key, int def = -1) {
        PreferenceStore disk;
        disk.open(prefs().file());
        return disk.GetInt(key, def);
    }
    // The goal pop-up open, as the start-of-level pop-up would leave it.
    void openGoalPopUp() { obj("Canvas/PopUps/PopUpGoal").SetActive(true); }
};

// --- rules by level and mode ----------------------------------------------------------------------

TEST_F(LevelGeneratorSetUp, CareerRulesFollowTheLevelTable) {
    using R = LevelGenerator::CareerRules;
    // The levels sit on both sides of the steps in the table. Levels 4 and 5 take the kinds from 2
    // to 3, levels 9 and 10 take both layers and ingredients from 5 to 6, and levels 53 and 54
    // take the side foods from 3 to 4. Level 60 has the same rules as 54, and level 0 falls back
    // to those of level 1.
    struct Case {
        int level;
        R rules;  // layers, kinds, ingredients, side foods
    } cases[] = {
        {1, {5, 2, 5, 0}},   {4, {5, 2, 5, 0}},    {5, {5, 3, 5, 0}},    {6, {5, 3, 5, 1}},    {9, {5, 3, 5, 1}},
        {10, {6, 3, 6, 1}},  {13, {6, 3, 6, 1}},   {14, {6, 3, 7, 1}},   {15, {6, 4, 7, 1}},   {19, {6, 4, 8, 1}},
        {20, {7, 4, 8, 1}},  {24, {7, 4, 9, 1}},   {25, {7, 5, 9, 1}},   {29, {7, 5, 10, 1}},  {30, {8, 5, 11, 1}},
        {34, {8, 5, 12, 1}}, {35, {8, 6, 12, 1}},  {38, {8, 6, 13, 1}},  {41, {9, 6, 13, 1}},  {42, {9, 6, 14, 1}},
        {44, {9, 6, 14, 1}}, {45, {9, 7, 14, 1}},  {46, {9, 7, 14, 2}},  {49, {9, 7, 14, 2}},  {50, {10, 7, 14, 3}},
        {53, {10, 7, 14, 3}}, {54, {10, 7, 14, 4}}, {60, {10, 7, 14, 4}}, {0, {5, 2, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(LevelGenerator::careerRulesForLevel(c.level), c.rules);
    }
}

// Follows the same rules out of the pure table function into a started scene: they must reach the
// generator's limits, the global unlock counts and the look of every slot. Level 42, for example,
// gives 9 layers, all 14 ingredients and a single side food.
TEST_F(LevelGeneratorSetUp, ACareerLevelTakesItsRulesAndUnlocksItsSlots) {
    struct Case {
        int level, layers, ingredients, sideFoods;
    } cases[] = {{9, 5, 5, 1}, {10, 6, 6, 1}, {42, 9, 14, 1}, {54, 10, 14, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        LevelGenerator& lg = startLevel(kCareer, c.level);
        EXPECT_EQ(lg.maxNumberOfIngredientsPerOrder, c.layers);
        EXPECT_EQ(GlobalVariables::numberOfUnlockedIngredients, c.ingredients);
        EXPECT_EQ(GlobalVariables::numberOfUnlockedSideFoods, c.sideFoods);
        EXPECT_EQ(lg.maxNumberOfSideFoodOrders, c.sideFoods);
        for (int slot = 0; slot < 14; ++slot) {
            const std::string s = "IngredientsHolder/Slot" + std::to_string(slot);
            // Slots count from zero, so with 5 ingredients slots 0 to 4 are open and slot 5 is the
            // first one locked. Comparing two booleans checks both directions: a lock missing from
            // a closed slot fails just as a lock left on an open one does.
            EXPECT_EQ(active(s + "/Lock"), slot >= c.ingredients) << s;
            EXPECT_EQ(color(s + "/Button") == kWhite, slot < c.ingredients) << s;
        }
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(active("SideFoodsHolder/Side" + std::to_string(slot) + "/Lock"), slot >= c.sideFoods) << slot;
        EXPECT_FALSE(active("ChampionshipHolder"));
        EXPECT_TRUE(active("CustomerTimer"));
        // A career level waits after set-up until StartGame is called, whereas Time Attack below
        // already counts as started at this point.
        EXPECT_FALSE(LevelGenerator::gameStarted);
        EXPECT_EQ(startFaults, Strings{});
    }
}

TEST_F(LevelGeneratorSetUp, TimeAttackAndChampionshipOpenEverythingAndPutAwayWhatTheyDoNotUse) {
    // The level is low on purpose: a career game at level 1 or 4 opens 5 ingredients and no side
    // foods, so 14 and 4 can only come from the mode.
    LevelGenerator& ta = startLevel(kTimeAttack, 3);
    EXPECT_EQ(GlobalVariables::numberOfUnlockedIngredients, 14);
    EXPECT_EQ(GlobalVariables::numberOfUnlockedSideFoods, 4);
    EXPECT_EQ(ta.maxNumberOfIngredientsPerOrder, 10);
    EXPECT_EQ(ta.maxNumberOfCharachters, 0) << "not set in Time Attack";
    EXPECT_TRUE(LevelGenerator::gameStarted);
    EXPECT_FALSE(active("ChampionshipHolder"));
    EXPECT_FALSE(active("CustomerTimer"));
    EXPECT_TRUE(active("PowerUpsHolder"));
    EXPECT_EQ(text("TextHeaderGoalLevel"), "Time Attack");
    EXPECT_EQ(text("MainGoalText"), "0");
    EXPECT_EQ(startFaults, Strings{});

    LevelGenerator& champ = startLevel(kChampionship, 60);
    EXPECT_EQ(GlobalVariables::numberOfUnlockedIngredients, 14);
    EXPECT_EQ(GlobalVariables::numberOfUnlockedSideFoods, 4);
    EXPECT_EQ(champ.maxNumberOfIngredientsPerOrder, 0) << "not set in the championship";
    EXPECT_FALSE(LevelGenerator::gameStarted);
    for (const char* off : {"PowerUpsHolder", "LevelTimerHolder", "HeaderHolder/GoalHolder", "HeaderHolder/CoinHolderlHolder"})
        EXPECT_FALSE(active(off)) << off;
    EXPECT_TRUE(active("ChampionshipHolder"));
    // With its animator disabled, no animation can move the tray, so the scale and position
    // written by the set-up hold. The start sequence test depends on the same state when it checks
    // that the animator is still off.
    GameObject& tray = obj("FoodDeliveryHolder");
    EXPECT_FALSE(tray.GetComponent<Animator>()->enabled());
    EXPECT_EQ(tray.localScale.x, 1.f);
    EXPECT_EQ(tray.anchoredPosition().x, -190.f);
    EXPECT_EQ(tray.anchoredPosition().y, 236.f);
    // Level 60 unlocks every start power-up, but the time buttons stay locked here.
    EXPECT_TRUE(button(row(2) + "/Buy").interactable);
    EXPECT_FALSE(button("StopTimeImage").interactable);
    EXPECT_FALSE(button("AddTimeImage").interactable);
    EXPECT_TRUE(active("StopTimeImage/LockedStopTime"));
    // Nothing is written for a time button in this mode, although a career level as high as this
    // one stores 1 under the same key.
    EXPECT_EQ(storedInt("PowerUpFreezeTime"), -1);
    EXPECT_EQ(startFaults, Strings{});
}

// Each neighbouring pair of rows straddles one threshold: 7 and 8 for hints, 10 and 11 for
// freezing time, 20 and 21 for adding time, 31 and 32 for the tip master, 47 and 48 for happy
// time. Since the levels only rise, a flag stored by an earlier case is one that the later cases
// expect as well.
TEST_F(LevelGeneratorSetUp, PowerUpsUnlockAtTheirLevelsAndStoreTheirFlags) {
    struct Case {
        int level;
        bool hints, tipMaster, happyTime, freeze, addTime;
    } cases[] = {
        {7, false, false, false, false, false},  {8, true, false, false, false, false},
        {10, true, false, false, false, false},  {11, true, false, false, true, false},
        {20, true, false, false, true, false},   {21, true, false, false, true, true},
        {31, true, false, false, true, true},    {32, true, true, false, true, true},
        {47, true, true, false, true, true},     {48, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        startLevel(kCareer, c.level);
        const bool rows[] = {c.hints, c.tipMaster, c.happyTime};
        // These keys must stay in the order of row(), because one index picks the key, the scene
        // row and the expected value.
        const char* keys[] = {"BoostHints", "BoostMagnet", "BoostHappines"};
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(row(r));
            EXPECT_EQ(button(row(r) + "/Buy").interactable, rows[r]);
            EXPECT_EQ(color(row(r) + "/Buy") == kWhite, rows[r]);
            EXPECT_EQ(obj(row(r) + "/Text").GetComponent<Text>()->color == kWhite, rows[r]);
            EXPECT_EQ(active(row(r) + "/Lock"), !rows[r]);
            // Unlocking a power-up is not buying it: the row becomes tappable, but its bought mark
            // stays off until a purchase.
            EXPECT_FALSE(active(row(r) + "/Bought"));
            EXPECT_EQ(storedInt(keys[r]), rows[r] ? 1 : -1);
        }
        EXPECT_EQ(button("StopTimeImage").interactable, c.freeze);
        EXPECT_EQ(color("StopTimeImage") == kWhite, c.freeze);
        EXPECT_EQ(active("StopTimeImage/LockedStopTime"), !c.freeze);
        EXPECT_EQ(storedInt("PowerUpFreezeTime"), c.freeze ? 1 : -1);
        EXPECT_EQ(button("AddTimeImage").interactable, c.addTime);
        EXPECT_EQ(active("AddTimeImage/LockedAddTime"), !c.addTime);
        EXPECT_EQ(storedInt("PowerUpAddTime"), c.addTime ? 1 : -1);
    }
}

// --- creation -------------------------------------------------------------------------------------

TEST_F(LevelGeneratorSetUp, TheFirstLevelOfWorldOneRunsTheTutorialUntilItIsPassed) {
    // The tutorial runs only when world 1, level 1 and not yet passed all hold; changing any one
    // of them turns it off. In each row exactly one of the two flags is true. A true tipsTutorial
    // means that the tips lesson is over, since a new tip pauses the level only while the flag is
    // false.
    struct Case {
        int world, level;
        bool passed, tutorial, tipsTutorial;
    } cases[] = {
        {1, 1, false, true, false}, {1, 1, true, false, true}, {1, 2, false, false, true},
        {2, 1, false, false, true}, {0, 1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("world " + std::to_string(c.world) + " level " + std::to_string(c.level) +
                     (c.passed ? " passed" : " not passed"));
        startLevel(kCareer, c.level, c.world, c.passed);
        EXPECT_EQ(LevelGenerator::tutorial, c.tutorial);
        EXPECT_EQ(LevelGenerator::tipsTutorial, c.tipsTutorial);
    }
    // Worlds 2 and 3 leave the flags as an earlier level left them.
    startLevel(kCareer, 1, 1, false);
    // Only the world is changed and the scene is reloaded, so the flags set by world 1 carry over.
    // The row for world 2 above expects the opposite pair, which shows that those values were
    // there before the level was created and were not chosen by the world.
    GlobalVariables::numberOfWorldSelected = 2;
    reload();
    EXPECT_TRUE(LevelGenerator::tutorial);
    EXPECT_FALSE(LevelGenerator::tipsTutorial);
}

TEST_F(LevelGeneratorSetUp, CreationClearsTheLevelsEarningsAndStartFlags) {
    startLevel(kCareer, 5);
    // Each value is made different from what creation should leave, so the zeros and falses after
    // the reload prove a write and not an untouched default.
    LevelGenerator::tipsEarningsFinal = 12;
    LevelGenerator::mealEarningFinal = 30;
    LevelGenerator::gameStarted = true;
    LevelGenerator::timeVideoWatched = true;
    GlobalVariables::numberOfWorldSelected = 7;  // not even a world: the flags are cleared all the same
    reload();
    EXPECT_EQ(LevelGenerator::tipsEarningsFinal, 0);
    EXPECT_EQ(LevelGenerator::mealEarningFinal, 0);
    EXPECT_FALSE(LevelGenerator::gameStarted);
    EXPECT_FALSE(LevelGenerator::timeVideoWatched);
}

// --- the goal and unlock pop-ups --------------------------------------------------------------------

TEST_F(LevelGeneratorSetUp, TheGoalPopUpShowsTheLevelAndTheUnlockPopUpTheWorldsItem) {
    // The table is indexed by level minus one: level 1 reads the plain entry with goal 120, level
    // 2 the unlocking one with goal 150. The unlocked item also counts from one, so item 2 picks
    // the second sprite of a world's list, the one ending in "b". The third world is selected by
    // the value 0, and 5 matches no world, so its texts and picture stay as they were.
    LevelGenerator& lg = startLevel(kCareer, 2);
    LevelStruct plain;
    plain.levelGoal = 120;
    LevelStruct unlocking;
    unlocking.levelGoal = 150;
    unlocking.levelUnlockedItem = 2;
    unlocking.levelUnlockedTitleWorld1 = "T1", unlocking.levelUnlockedMessageWorld1 = "M1";
    unlocking.levelUnlockedTitleWorld2 = "T2", unlocking.levelUnlockedMessageWorld2 = "M2";
    unlocking.levelUnlockedTitleWorld3 = "T3", unlocking.levelUnlockedMessageWorld3 = "M3";
    LevelsParser::ListOfLevels = {plain, unlocking};
    LevelsParser::levelsOfFirstRead = 2;
    lg.UnlockedSpritesWorld1 = {Sprite{"u1/a"}, Sprite{"u1/b"}};
    lg.UnlockedSpritesWorld2 = {Sprite{"u2/a"}, Sprite{"u2/b"}};
    lg.UnlockedSpritesWorld3 = {Sprite{"u3/a"}, Sprite{"u3/b"}};
    struct Case {
        int level, world;
        std::string title, message, picture;
    } cases[] = {
        {1, 1, "", "", "before"},        {2, 1, "T1", "M1", "u1/b"}, {2, 2, "T2", "M2", "u2/b"},
        {2, 0, "T3", "M3", "u3/b"},      {2, 5, "", "", "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " world " + std::to_string(c.world));
        GlobalVariables::currentLevel = c.level;
        GlobalVariables::numberOfWorldSelected = c.world;
        // All the cases share one scene, so the pop-up is reset first. Otherwise the title and
        // picture of the previous case would still show where nothing is unlocked, and the check
        // for an untouched pop-up would mean nothing.
        lg.SetUnlockMessage("", "", Sprite{"before"});
        lg.SetGoalPopUp();
        const int goal = c.level == 1 ? 120 : 150;
        EXPECT_EQ(text("TextHeaderGoalLevel"), "LEVEL " + std::to_string(c.level));
        EXPECT_EQ(text("StartGoalText"), std::to_string(goal));
        EXPECT_EQ(text("MainGoalText"), "0/" + std::to_string(goal));
        EXPECT_EQ(text("PopUpUnlocked/AnimationHolder/Body/HeaderHolder/TextHeader"), c.title);
        EXPECT_EQ(text("PopUpUnlocked/AnimationHolder/Body/ContentHolder/TextBG/TextMessage"), c.message);
        EXPECT_EQ(sprite("Canvas/PopUps/PopUpUnlocked/AnimationHolder/Body/ContentHolder/ItemBG/Item"), c.picture);
    }
}

TEST_F(LevelGeneratorSetUp, SceneStartShowsTheCoinsAndLiftsTheCurtain) {
    // Set before the start because the coin labels are filled while the scene starts.
    GlobalVariables::coins = 0;
    startLevel(kCareer, 3);
    EXPECT_EQ(text("CoinsText"), "0");
    EXPECT_EQ(text("NumberOfCoinsGoal"), "0");
    EXPECT_EQ(state("Canvas/PopUps/LoadingHolder/LoadingHolder/AnimationHolder"), "LoadingGameplayDeparting");
    // Customer kinds count from zero, so -1 says that no customer has been chosen yet.
    EXPECT_EQ(LevelGenerator::currentCharacter, -1);
}

// --- the start sequence ---------------------------------------------------------------------------

TEST_F(LevelGeneratorSetUp, TheStartButtonShowsTheOrderAndStartsTheLevelOneAndAHalfSecondsLater) {
    // The flags tell whether the mode shows a first order, brings in a customer with a running
    // timer, and starts the level clock. Career does all three, Time Attack has no customer, and
    // the championship does none of them, yet its game still becomes active after the same delay.
    struct Case {
        int mode;
        bool order, customer, clock;
    } cases[] = {{kCareer, true, true, true}, {kTimeAttack, true, false, true}, {kChampionship, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        LevelGenerator& lg = startLevel(c.mode, 12);
        // Time Attack leaves set-up with this flag already true, so it is cleared to make the
        // later check prove that the start calls set it.
        LevelGenerator::gameStarted = false;
        const double t0 = engine().time();
        lg.StartGameChange();
        lg.StartGame();
        EXPECT_TRUE(LevelGenerator::gameStarted);
        EXPECT_EQ(!lg.ingredientsList.empty(), c.order) << "the first order shows at once";
        // Stops one step short of 1.5 s and then advances a single frame, which pins the
        // activation to that very frame: an earlier or a later one fails. The tray is pinned to
        // 2.0 s below in the same way.
        runUntil(t0, 1.5 - kStep);
        EXPECT_FALSE(LevelGenerator::gameActive);
        EXPECT_FALSE(button("ButtonPause").interactable);
        frames(1);
        EXPECT_TRUE(LevelGenerator::gameActive);
        EXPECT_EQ(state("ClockHolder") == "ClockIdle", c.clock);
        EXPECT_EQ(LevelGenerator::customerActive, c.customer);
        EXPECT_EQ(state("CharacterHolder/AnimationHolder") == "CharacterIArriving", c.customer);
        EXPECT_EQ(customerTimer().isSequenceRunning("TimerDecrease"), c.customer);
        // Comparing the whole list also catches a second start of the clock, and for the
        // championship any call to it at all.
        EXPECT_EQ(levelClock().calls, c.clock ? Strings{"StartLevelTimer"} : Strings{});
        EXPECT_TRUE(button("ButtonPause").interactable);
        // Ingredient ids count from one, so the last open id equals the unlocked count and the
        // test is "at most"; the slot checks above count from zero and use "less than".
        for (int id = 1; id <= 14; ++id)
            EXPECT_EQ(ingredientButton(id).GetComponent<Button>()->interactable,
                      id <= GlobalVariables::numberOfUnlockedIngredients) << id;
        EXPECT_NE(state("FoodDeliveryHolder"), "TrayArriving");
        runUntil(t0, 2.0 - kStep);
        EXPECT_NE(state("FoodDeliveryHolder"), "TrayArriving");
        frames(1);
        EXPECT_EQ(state("FoodDeliveryHolder"), "TrayArriving");
        // The championship's tray controller is off: the tray stays where the set-up put it.
        EXPECT_EQ(obj("FoodDeliveryHolder").GetComponent<Animator>()->enabled(), c.mode != kChampionship);
    }
}

// --- leaving ----------------------------------------------------------------------------------------

TEST_F(LevelGeneratorSetUp, LeavingComparesItsTextInLowerCase) {
    // "Next" and "HOME" work like their lower-case forms. At level 59 "next" moves on to 60, but
    // at 60 there is no further level, so it leaves for home with the level unchanged. An unknown
    // or empty text behaves like "restart": level, scene and world stay, while the state of the
    // round is still cleared.
    struct Case {
        const char* msg;
        int level, levelAfter, sceneAfter, modeAfter, worldAfter;
        bool home;
    } cases[] = {
        {"restart", 7, 7, 1, kCareer, 2, false}, {"next", 7, 8, 1, kCareer, 2, false},
        {"Next", 59, 60, 1, kCareer, 2, false},  {"next", 60, 60, 0, kCareer, 1, true},
        {"home", 7, 7, 0, kCareer, 1, true},     {"HOME", 7, 7, 0, kCareer, 1, true},
        {"Home", 7, 7, 0, kCareer, 1, true},     {"menu", 7, 7, 1, kCareer, 2, false},
        {"", 7, 7, 1, kCareer, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.msg + "' at level " + std::to_string(c.level));
        // Starting in world 2 with scene 1 makes the way home visible, as only that way sets the
        // world to 1 and the scene to 0.
        LevelGenerator& lg = startLevel(kCareer, c.level, 2);
        GlobalVariables::SceneToLoad = 1;
        // Everything that leaving must clear is switched on first, including the smoke and one
        // arrow in each holder, so that the checks after the call cannot pass on default values.
        LevelGenerator::score = 40;
        LevelGenerator::winGame = true;
        LevelGenerator::gameActive = true;
        LevelGenerator::isMadCustomer = true;
        LevelGenerator::hintsPowerActive = LevelGenerator::tipsMasterPowerActive = true;
        LevelGenerator::happyTimePowerActive = true;
        LevelGenerator::videoChampWatched = true;
        for (const char* smoke : {"HeadBG/ParticlesHolder/SmokeParticleRight", "HeadBG/ParticlesHolder/SmokeParticleLeft",
                                  "ClockHolder/AnimationHolder/SmokeHolder/SmokeParticleMidle"})
            obj(smoke).SetActive(true);
        obj("IngredientsHolder/Slot4/Button/Arrow").SetActive(true);
        obj("SideFoodsHolder/Side2/Button/Arrow").SetActive(true);
        // Discards the sounds made while the level was set up; without this they would appear in
        // the list compared below.
        takeSoundEvents();
        lg.StartLoadingSceneFromGameplay(c.msg);
        EXPECT_EQ(GlobalVariables::currentLevel, c.levelAfter);
        EXPECT_EQ(GlobalVariables::SceneToLoad, c.sceneAfter);
        EXPECT_EQ(GlobalVariables::GameplayMode, c.modeAfter);
        EXPECT_EQ(GlobalVariables::numberOfWorldSelected, c.worldAfter);
        // Unlike the other flags, this one outlives a restart or a move to the next level, and
        // only going home clears it.
        EXPECT_EQ(LevelGenerator::videoChampWatched, !c.home);
        EXPECT_EQ(LevelGenerator::score, 0);
        EXPECT_FALSE(LevelGenerator::winGame);
        EXPECT_FALSE(LevelGenerator::gameActive);
        EXPECT_FALSE(LevelGenerator::isMadCustomer);
        EXPECT_FALSE(LevelGenerator::hintsPowerActive || LevelGenerator::tipsMasterPowerActive ||
                     LevelGenerator::happyTimePowerActive);
        EXPECT_FALSE(active("HeadBG/ParticlesHolder/SmokeParticleRight"));
        EXPECT_FALSE(active("HeadBG/ParticlesHolder/SmokeParticleLeft"));
        EXPECT_FALSE(active("ClockHolder/AnimationHolder/SmokeHolder/SmokeParticleMidle"));
        EXPECT_EQ(ingredientArrows(), Ints{});
        EXPECT_EQ(sideArrows(), Ints{});
        // The lists are compared in order, so on the way home the loading sound must come before
        // the music stops.
        const Strings leaving = c.home ? Strings{"Play_LoadingArrival", "Stop_GameplayMusic"} : Strings{"Play_LoadingArrival"};
        EXPECT_EQ(sounds(), leaving);
        EXPECT_EQ(popUpsOpened(), Strings{"LoadingHolder"});
        EXPECT_EQ(state("Canvas/PopUps/LoadingHolder/LoadingHolder/AnimationHolder"), "LoadingGameplayArriving");
    }
}

// --- start power-ups --------------------------------------------------------------------------------

TEST_F(LevelGeneratorSetUp, AStartPowerUpIsBoughtOnceWithEnoughCoins) {
    // The prices are 1000, 1500 and 800 coins. Each is tried with one coin too few, and then with
    // the exact price or more: 5000 coins less 800 for happy time leaves 4200.
    struct Case {
        const char* what;
        int row, coins;
        bool bought;
        int coinsAfter;
    } cases[] = {
        {"hints with 999", 0, 999, false, 999},      {"hints with 1000", 0, 1000, true, 0},
        {"tip master with 1499", 1, 1499, false, 1499}, {"tip master with 1500", 1, 1500, true, 0},
        {"happy time with 799", 2, 799, false, 799}, {"happy time with 5000", 2, 5000, true, 4200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelGenerator& lg = startLevel(kCareer, 48);
        openGoalPopUp();
        GlobalVariables::coins = c.coins;
        takeSoundEvents();
        auto buy = [&] {
            if (c.row == 0) lg.ActivateHintPowerUp();
            else if (c.row == 1) lg.ActivateTipMasterPowerUp();
            else lg.ActivateHappyTimePowerUp();
        };
        // Indexed by the same row number as row(), so the loop below can also check that a
        // purchase never switches on one of the other two power-ups.
        bool* flags[] = {&LevelGenerator::hintsPowerActive, &LevelGenerator::tipsMasterPowerActive,
                         &LevelGenerator::happyTimePowerActive};
        buy();
        buy();  // a second tap never charges again
        EXPECT_EQ(*flags[c.row], c.bought);
        EXPECT_EQ(GlobalVariables::coins, c.coinsAfter);
        // The coins were put in place after the scene had filled its label with 0, and a refused
        // purchase does not refresh it. So the label still reads 0 then, even with 999 coins at
        // hand.
        EXPECT_EQ(text("CoinsText"), c.bought ? std::to_string(c.coinsAfter) : std::to_string(0));
        EXPECT_EQ(active(row(c.row) + "/Bought"), c.bought);
        for (int r = 0; r < 3; ++r) EXPECT_FALSE(r != c.row && *flags[r]) << "row " << r;
        // Both taps count here. A refused purchase complains each time, whereas after a successful
        // one the second tap makes no sound and takes no coins.
        const Strings played = c.bought ? Strings{"Play_Boost"} : Strings{"Play_NoMoney", "Play_NoMoney"};
        EXPECT_EQ(sounds(), played);
        EXPECT_EQ(state("CoinsHolder") == "NotEnoughCoins", !c.bought);
        EXPECT_EQ(state("CustomerTimer") == "CustomerTimerIdle", c.bought && c.row == 2);
        frames(1);  // the store writes the coins to disk as the frame ends
        // A refused purchase stores nothing, so the file still has no coin entry and the reading
        // is -1.
        EXPECT_EQ(storedCoins(), c.bought ? c.coinsAfter : -1);
    }
}

TEST_F(LevelGeneratorSetUp, AfterARestartTheStartPowerUpsCanBeBoughtAgain) {
    LevelGenerator& lg = startLevel(kCareer, 48);
    openGoalPopUp();
    GlobalVariables::coins = 10000;
    lg.ActivateHintPowerUp();
    lg.ActivateTipMasterPowerUp();
    lg.ActivateHappyTimePowerUp();
    EXPECT_EQ(GlobalVariables::coins, 10000 - 1000 - 1500 - 800);
    lg.StartLoadingSceneFromGameplay("restart");
    EXPECT_FALSE(LevelGenerator::hintsPowerActive || LevelGenerator::tipsMasterPowerActive ||
                 LevelGenerator::happyTimePowerActive);
    EXPECT_EQ(GlobalVariables::currentLevel, 48);
    EXPECT_EQ(GlobalVariables::coins, 6700) << "leaving refunds nothing";

    GlobalVariables::numberOfWorldSelected = 1;
    // The reload builds a new scene while the static coins and flags live on: 6700 coins less 1500
    // for the tip master gives 5200. From here on the calls go through the new generator.
    LevelGenerator& again = reload();
    openGoalPopUp();
    again.ActivateTipMasterPowerUp();
    EXPECT_TRUE(LevelGenerator::tipsMasterPowerActive);
    EXPECT_EQ(GlobalVariables::coins, 5200);
    EXPECT_TRUE(active(row(1) + "/Bought"));
    EXPECT_FALSE(active(row(0) + "/Bought")) << "a new scene shows no mark until bought";
}

TEST_F(LevelGeneratorSetUp, TheGoalPopUpsCoinLabelCountsDownInTenEqualSteps) {
    LevelGenerator& lg = startLevel(kCareer, 8);
    openGoalPopUp();
    GlobalVariables::coins = 2500;
    // The label was filled before the coins were changed, so it is brought into line by hand to
    // give the countdown its starting number.
    obj("NumberOfCoinsGoal").GetComponent<Text>()->text = "2500";
    lg.ActivateHintPowerUp();
    // The first entry is read before any frame has run and is already 2400, so the first of the
    // ten steps of 100 happens inside the purchase call. After that only changes of the text are
    // recorded, however many frames each number stays up.
    Strings shown{text("NumberOfCoinsGoal")};
    for (int f = 0; f < 64; ++f) {
        frames(1);
        if (text("NumberOfCoinsGoal") != shown.back()) shown.push_back(text("NumberOfCoinsGoal"));
    }
    EXPECT_EQ(shown, (Strings{"2400", "2300", "2200", "2100", "2000", "1900", "1800", "1700", "1600", "1500"}));
    EXPECT_EQ(text("CoinsText"), "1500") << "the gameplay label shows the new balance at once";
}

TEST_F(LevelGeneratorSetUp, TheHintPanelGoesAndComesBackAfterAThirdOfASecond) {
    LevelGenerator& lg = startLevel(kCareer, 8);
    const double t0 = engine().time();
    lg.HideHints();
    // The delay is bracketed by one step on either side instead of being pinned to a single frame,
    // so the test does not depend on which frame first reaches 0.35 s.
    runUntil(t0, 0.35 - kStep);
    EXPECT_TRUE(active("IngredientsHolder"));
    runUntil(t0, 0.35 + kStep);
    EXPECT_FALSE(active("IngredientsHolder"));
    // Showing the panel takes the same delay as hiding it, so it is timed afresh from its own
    // call.
    const double t1 = engine().time();
    lg.ActivateHints();
    runUntil(t1, 0.35 - kStep);
    EXPECT_FALSE(active("IngredientsHolder"));
    runUntil(t1, 0.35 + kStep);
    EXPECT_TRUE(active("IngredientsHolder"));
}

}  // namespace
}  // namespace gh::test
