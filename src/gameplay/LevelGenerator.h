#pragma once
// LevelGenerator: the gameplay controller on the scene object "LevelGenerator". It owns the state
// of the running level (the class-wide fields below, read and written by every gameplay
// component) and of the order being served (the instance fields), and drives the order loop:
//
//   GenerateNewOrder   a new customer kind (career), a burger and/or side foods; the customer's
//                      look follows 0.33 s later (NewCharacter)
//   ClickedIngredient, ClickedSideFood
//                      one tap of an item button: the next burger layer (bottom to top) or any
//                      side food still missing lands on the tray and the price grows by one; any
//                      other item empties the tray (the order stays); the last correct tap serves
//   serving            badge, AddPointsToScore, the happy departure and a tip (career) or two
//                      more seconds (Time Attack), and the next order 1 s later
//   championship       the same buttons build one free burger on a plate, with UndoMeal and
//                      SubmitMeal
//   tips               CreateTip puts the customer's tip on the counter; TipsCollect collects it
//   set-up             at creation the selected world's pictures dress the scene and the first-level
//                      tutorial is decided; at scene start the mode's and the career level's rules,
//                      the goal and unlock pop-ups, the unlocked slots and power-ups
//   start and leaving  StartGameChange / StartGame (the start buttons) run StartGameCoorutine;
//                      StartLoadingSceneFromGameplay drops the curtain for restart, next or home
//   start power-ups    bought with coins in the goal pop-up, once per level
//   judging            GenerateLeaderBoardFood draws the championship place, fills the leaderboard,
//                      pays and saves; WaitForJudges shows the judges' panel
//
// The work is done by plain units, each on this controller's state: LevelSetUp (creation and scene
// start), LevelStart (start, leaving, start power-ups), the pure order drawing (OrderDrawing.h, fed
// the game's random source here), ServingCounter (taps, tray, serving), ChampionshipPlate (the plate
// and judging) and LevelEarnings (points, coins, tips). This class keeps the bound names.
//
// Other components are called typed, found through their scene objects (a missing one is a scene
// fault and the step is skipped): the menu controller (MenuManager on "Canvas"), the level clock
// (LevelClockControl on "LevelTimer"), the customer timer on "CustomerTimerBar", the banner
// (BannerControl on "AdsManager"). The start-of-level pop-up flag lives here (startShowned) and is
// published by the animation events as AnimEvents.startShowned.
//
// Identifiers: ingredient id 1..14 (1 bottom bun, 2 top bun) with button slot id − 1 under
// "IngredientsHolder" and picture IngredientsSprites[id − 1]; side-food id 1..4 with slot id − 1
// under "SideFoodsHolder" and picture SideFoodSprites[id − 1]; customer kind 0..6; look variant
// 0..20 (kind k owns 3k..3k + 2). A button slot's child 0 is its button, whose child 0 is the hint
// arrow; "hints are showing" means hintsPowerActive or tutorial.
//
// Scene references are looked up by name when the scene starts (the fields marked "found"); the
// ones a serve uses (the level clock, the customer timer, the coin and goal labels, the tips
// container, the plate, the menu controller) are found at first use and kept while they live, so
// serving an order looks nothing up; other objects are looked up at the moment of use. A missing
// object is a scene fault: logged, and the step that needed it is skipped. Class-wide fields keep
// their values across scene loads (resetClassFields() restores the defaults below, as a new process
// would). Times are seconds of game time.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/scene/Component.h"
#include "gameplay/GameplayControls.h"
#include "menus/LevelControls.h"
#include "platform/ui/Image.h"
#include "platform/core/Math.h"
#include "platform/scene/PrefabRef.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace gh {

template <class T>
class Binder;

class CustomerTimer;
class MenuManager;

class LevelGenerator final : public Component, public LevelExitControl, public OrderLoopControl {
public:
    static void describe(Binder<LevelGenerator>& b);

    static constexpr int kIngredients = 14;       // ingredient ids 1..14
    static constexpr int kSideFoods = 4;          // side-food ids 1..4
    static constexpr int kLayerSlots = 10;        // burger layers on the tray and the order panel
    static constexpr int kBottomBun = 1;
    static constexpr int kTopBun = 2;
    static constexpr int kNoIngredient = 99;      // lastIngredient: nothing drawn yet
    static constexpr int kCharacterKinds = 7;
    static constexpr int kPlateSideFoodBase = 20;  // championship plate: 20 + slot for side foods
    static constexpr double kNextOrderDelay = 1.0;     // after serving
    static constexpr double kNewCharacterDelay = 0.33;  // after a new order
    static constexpr double kUndoDelay = 0.15;         // an item leaving the championship plate
    static constexpr float kTipMasterDelay = 1.f;      // a tip collecting itself
    static constexpr int kTimeAttackSeconds = 2;       // added per served order, removed per wrong tap

    // --- instance fields, in the order of the controller's state table ---
    int maxNumberOfCharachters = 0;  // career: kinds 0 .. n − 1 may visit (set per level, 2..7)
    std::vector<Sprite> WorldOneSprites;  // scene: world decoration pictures
    std::vector<Sprite> WorldTwoSprites;
    std::vector<Sprite> WorldThreeSprites;
    std::vector<Sprite> IngredientsSprites;  // 14: the current world's ingredient pictures
    std::vector<Sprite> IngredientWorld1ReferenceSprites;
    std::vector<Sprite> IngredientWorld2ReferenceSprites;
    std::vector<Sprite> IngredientWorld3ReferenceSprites;
    std::vector<Sprite> IngredientOnTableWorld1ReferenceSprites;
    std::vector<Sprite> IngredientOnTableWorld2ReferenceSprites;
    std::vector<Sprite> IngredientOnTableWorld3ReferenceSprites;
    Sprite empty;                            // scene: the picture of an empty slot
    std::vector<Sprite> SideFoodSprites;     // 4: the current world's side-food pictures
    std::vector<Sprite> SideFoodSpritesWorld1;
    std::vector<Sprite> SideFoodSpritesWorld2;
    std::vector<Sprite> SideFoodSpritesWorld3;
    std::vector<Sprite> UnlockedSpritesWorld1;
    std::vector<Sprite> UnlockedSpritesWorld2;
    std::vector<Sprite> UnlockedSpritesWorld3;
    PrefabRef TipsPrefab;                    // scene: the template cloned for every tip
    Ref<GameObject> hintHolder;              // found: "IngredientsHolder"
    Ref<GameObject> sideFoodHintsHolder;     // found: "SideFoodsHolder"
    int hintPowerPrice = 1000;               // coins
    int tipsMasterPowerPrice = 1500;
    int happyTimePowerPrice = 800;
    Ref<Text> titleUnlock;                   // unlock pop-up parts (level set-up)
    Ref<Text> messageUnlock;
    Ref<Image> imageUnlock;
    // Where the 1st .. 4th tip lying on the counter appears, relative to the tips container.
    std::vector<Vec3> tipsPositions{{-39.f, 38.f, 0.f}, {42.f, 38.f, 0.f}, {52.f, -1.f, 0.f}, {-47.f, 6.f, 0.f}};
    bool firstOrder = true;                  // the next order is the level's first
    int mealPrice = 0;                       // items placed correctly in the current order
    Ref<Text> CoinsNumberText;               // found: "CoinsText" (not in the championship)
    Ref<GameObject> DeliveryHolder;          // found: the tray's 10 layer images
    Ref<GameObject> MainMealOrder;           // found: the order panel's 10 layer images (not championship)
    Ref<GameObject> SideFoodOrder;           // found: the order panel's 4 side-food images (not championship)
    Ref<GameObject> DeliverySideFoodHolder;  // found: the tray's 4 side-food images
    Ref<GameObject> FoodDeliveryHolder;      // found: the tray
    Ref<GameObject> CorrectHolder;           // found: the badge (child 1 = its image)
    Ref<GameObject> CharacterChangerObject;  // found: "CharacterHolder"
    Sprite CorrectSprite;                    // found: picture of "ReferenceImage/CorrectImage"
    Sprite IncorectSprite;                   // found: picture of "ReferenceImage/IncorrectImage"
    int lastNumberOfSideFoodOrders = -1;     // informative only
    int lastNumberofMainMealOrders = -1;     // burger count (0 or 1) of the previous order
    int numberofMainMealOrders = 0;          // 1: the order has a burger
    int numberOfOrders = 0;                  // informative only
    int maxNumberOfSideFoodOrders = 0;       // side-food ids 1 .. this are available (0..4)
    int numberOfSideFoodOrders = 0;          // side foods in the current order
    int numberOfIngredientsForMainMeal = 0;  // layers of the ordered burger (3..10)
    int currentIndexOfIngredient = 0;        // layers placed so far = position expected next
    int maxNumberOfIngredientsPerOrder = 0;  // most layers a burger may have (3..10)
    int lastIngredient = kNoIngredient;      // id drawn last while drawing a burger
    std::vector<int> ingredientsList;        // the ordered burger, bottom to top
    std::vector<int> sideFoodOrders;         // side foods still to serve, in drawing order
    std::vector<int> sideFoodOrdersBackUp;   // the full side-food request
    std::vector<int> allPosiblleSideFoodOrders;  // side foods not yet drawn for this order
    std::vector<int> championshipallMealsOrder;  // the championship plate: ids 1..14, 20..23 side foods
    int currentSideOrder = 0;                // side foods placed correctly so far
    Ref<Animator> Character;                 // found: "CharacterHolder/AnimationHolder"
    bool sideFoodChecked = false;            // the side-food part is complete (or not ordered)
    bool mainFoodFoodChecked = false;        // the burger part is complete (or not ordered)
    int championshipMainOrderIndex = 0;      // layers on the championship plate (0..10)
    int championshipSideOrderIndex = 0;      // side foods on the championship plate
    bool championshipEndOrder = false;       // the championship burger is closed by the top bun
    std::vector<std::string> girlNames{"Emma",   "Sophia", "Madison", "Zoey",  "Aubrey",
                                       "Arianna", "Hailey", "Peyton",  "Alexis", "Mackenzie",
                                       "Kylie",  "Elena",  "Rachel",  "Vanessa", "Jessica"};
    std::vector<std::string> boyNames{"Dylan", "James", "David",   "Liam",  "Daniel", "Carter", "Kevin", "Brandon",
                                      "Tyler", "Justin", "Steven", "Patrick", "Alan", "Bradley", "Derek"};
    // Look variant chosen last for kind 0 (…1…) .. kind 6 (…7…); Last = 99: none yet.
    int character1RandomCurrent = -1;
    int character2RandomCurrent = -1;
    int character3RandomCurrent = -1;
    int character4RandomCurrent = -1;
    int character5RandomCurrent = -1;
    int character6RandomCurrent = -1;
    int character7RandomCurrent = -1;
    int character1RandomLast = 99;
    int character2RandomLast = 99;
    int character3RandomLast = 99;
    int character4RandomLast = 99;
    int character5RandomLast = 99;
    int character6RandomLast = 99;
    int character7RandomLast = 99;

    // --- class-wide state of the running level ---
    static bool videoChampAvailable;    // championship: submitting offers the review video
    static bool videoChampWatched;      // championship: the judges use the review-video odds
    static bool timeFreezeActive;       // the time-freeze power-up is running
    static bool winGame;                // outcome of the level
    static int currentCharacter;        // kind of the customer being served; −1 none
    static int lastCharacter;           // kind of the previous customer; 99 none
    static int score;                   // points of this level: meal prices and tips
    static int tipsEarningsFinal;       // tips collected in this level
    static int mealEarningFinal;        // meal prices booked in this level (at each next order)
    static bool gameActive;             // the level runs and its timers tick
    static bool gameStarted;            // the level has been started
    static bool customerActive;         // the customer patience timer runs
    static bool hintsPowerActive;       // hint arrows are shown
    static bool tipsMasterPowerActive;  // tips collect themselves
    static bool happyTimePowerActive;   // customers wait longer
    static int numberOfTips;            // tips lying on the counter
    static bool isMadCustomer;          // the current customer has turned mad
    static int numberOfCoinsTaken;      // informative only
    static bool tutorial;               // first-level tutorial: hint arrows as with the hints power-up
    static bool tipsTutorial;           // false while the tips tutorial is still to be shown
    static bool timeVideoWatched;       // add time gives the extra-time variant
    static bool levelPaused;            // the pause pop-up holds the level (set and cleared by the level clock)
    // The start-of-level pop-up was shown for the level now in play; leaving the level clears it so
    // the next one shows it again. The animation events show the pop-up and publish this flag under
    // their own class-wide name, AnimEvents.startShowned.
    static bool startShowned;

    // Where the level is in its life. The start sequence and the resume only bring a level to life
    // while it is starting or playing; once it is being left nothing does, so no order of Back,
    // pause and resume can leave a running flag behind for the next level.
    enum class LevelPhase { SettingUp, Starting, Playing, Leaving };
    static LevelPhase phase;

    // Hint arrows are shown (the hints power-up or the tutorial).
    static bool hintsShowing() { return hintsPowerActive || tutorial; }

    // --- orders ---
    // Replaces the current order with a new one (career and Time Attack; never the championship).
    void GenerateNewOrder() override;
    // Dresses the customer in a new look of the current kind (delayed call after GenerateNewOrder).
    void NewCharacter();
    // Draws the burger of the current order into ingredientsList and the order panel.
    void MainMealOrded();
    // Draws `count` distinct side foods into sideFoodOrders and the order panel.
    void SideMealOrder(int count);
    // A rival chef's first name for the championship ranking.
    std::string GetRandomName();

    // --- taps and the tray ---
    // An ingredient button, with the ingredient id (1..14).
    void ClickedIngredient(int indexOfIngredient);
    // A side-food button, with the 0-based slot (0..3).
    void ClickedSideFood(int indexOfSideFood);
    // Championship: hands the plate to the judges.
    void SubmitMeal();
    // Championship: takes the last item off the plate ("UndoMealCoorutine").
    void UndoMeal();
    // The tray arrives ("TrayArriving"); a delayed call after the level starts.
    void FoodDeliveryStart();
    // The buttons of the unlocked items become interactive / non-interactive.
    void EnableInteraction();
    void DisableInteraction();
    // Empties the burger part / the side-food part of the tray.
    void ResetMainFood();
    void ResetSideFood();

    // --- earnings ---
    // Adds `amount` to the score and the coins (doubled with double coins), saves the coins and
    // updates the coin and goal labels.
    void AddPointsToScore(int amount);
    // Career: puts the current customer's tip on the counter.
    void CreateTip();
    // Collects the tip whose holder (the tip root's child 0) is `tips` after `time` seconds, as a
    // tap would. Started by CreateTip with the tip-master power-up under the name "CleanTips".
    Sequence CleanTips(Ref<GameObject> tips, float time);

    // The look-variant memory of kind 0..6 (the character<k+1>Random… fields).
    int& randomCurrentOfKind(int kind);
    int& randomLastOfKind(int kind);

    // --- level set-up and start ---
    // What a career level of a given number allows. Levels below 1 get the rules of level 1.
    struct CareerRules {
        int maxIngredientsPerOrder;  // 5..10 layers
        int maxCharacters;           // kinds 0 .. n − 1 visit, 2..7
        int unlockedIngredients;     // ids 1 .. n, 5..14
        int unlockedSideFoods;       // ids 1 .. n, 0..4
        bool operator==(const CareerRules&) const = default;
    };
    static CareerRules careerRulesForLevel(int level);
    // Level numbers from which the power-ups can be bought (in every mode; the time power-ups never
    // in the championship).
    static constexpr int kHintsLevel = 8;
    static constexpr int kTipMasterLevel = 32;
    static constexpr int kHappyTimeLevel = 48;
    static constexpr int kFreezeTimeLevel = 11;
    static constexpr int kAddTimeLevel = 21;
    static constexpr double kStartDelay = 1.5;        // first order shown → level active
    static constexpr double kTrayDelay = 0.5;         // level active → the tray arrives
    static constexpr double kHintsPanelDelay = 0.35;  // HideHints / ActivateHints
    // The championship tray's anchored position on the canvas.
    static constexpr Vec2 kChampionshipTrayPosition{-190.f, 236.f};

    // Fills the goal pop-up for the mode, and the unlock pop-up when the level unlocks an item.
    void SetGoalPopUp();
    // The unlock pop-up's title, message and picture.
    void SetUnlockMessage(const std::string& title, const std::string& message, const Sprite& image);
    // The start button: marks the level as started / runs StartGameCoorutine.
    void StartGameChange();
    void StartGame();
    // First order, 1.5 s later the level becomes active: the tray, the customer (career), the
    // buttons, the level clock (not in the championship) and the pause button.
    Sequence StartGameCoorutine();
    void ActivatePauseButton();
    // Leaves the level: `msg` (any case) "restart" reloads it, "next" loads the next level (from the
    // last level of a world: the main menu, there is no next level), "home" the main menu; any
    // other text reloads the level. The curtain falls and its animation loads the scene.
    void StartLoadingSceneFromGameplay(std::string msg) override;

    // --- start power-ups (goal pop-up rows 0, 1, 2) ---
    // Each is bought once per level when the coins suffice; otherwise the no-money sound and the
    // coin display's "NotEnoughCoins".
    void ActivateHintPowerUp();
    void ActivateTipMasterPowerUp();
    void ActivateHappyTimePowerUp();
    // Adds `numberOfCoins` (negative: spends) through the coin counting sequence of the goal pop-up's
    // coin label and shows the new balance on the gameplay coin label.
    void BuyStartPowerUp(int numberOfCoins);
    // The ingredient button panel off / on after kHintsPanelDelay.
    void HideHints();
    void ActivateHints();

    // --- championship judging ---
    static constexpr int kFirstPlace = 0, kSecondPlace = 1, kThirdPlace = 2;
    // The player's place for a draw r in [0, 1]: plain odds 0.6 / 0.85, after a review video 0.85 / 0.98.
    static int championshipPlace(float r, bool videoWatched);
    // Coins for a place: 500, 100, 50.
    static int championshipPrize(int place);
    static constexpr float kChefCooldownSeconds = 7200.f;
    static constexpr double kJudgesArrivalDelay = 0.5;
    static constexpr double kJudgesSeconds = 5.0;
    // Draws the player's place, fills the leaderboard (the player's plate, "YOU", rival names and
    // burgers), pays the prize and saves the contest ("ChefTimer", "ChefPlayed", "VremeQuit", "coins").
    void GenerateLeaderBoardFood(bool videoWatched);
    // The judges' panel arrives 0.5 s after it starts and leaves 5 s later, hiding the banner.
    Sequence WaitForJudges();
    // Leaves the review-video offer and goes to the judges.
    void CloseWatchVideoReview();

private:
    friend struct LevelSetUp;
    friend struct LevelStart;
    friend struct ServingCounter;
    friend struct ChampionshipPlate;
    friend struct LevelEarnings;

    void Awake() override;
    void Start() override;

    Sequence HideHintsCoorutine();
    Sequence ActivateHintsCoorutine();
    Sequence UndoMealCoorutine();

    void setInteraction(bool interactive);
    void setIngredientHint(int slot, bool shown);
    void setSideFoodHint(int slot, bool shown);
    void hideAllIngredientHints();
    void hideAllSideFoodHints();
    void showBadge(const Sprite& picture);
    void setTraySlot(const Ref<GameObject>& holder, int index, const Sprite& picture, const char* state);
    void playIngredientPointer(int slot);
    const Sprite& ingredientSprite(int id) const;
    const Sprite& sideFoodSprite(int slot) const;
    // The data faults met while drawing an order, for the log.
    void logDrawFaults(const std::vector<std::string>& faults) const;
    // A drawn burger / drawn side foods onto the current order and the order panel.
    void showBurgerOrder(std::vector<int> layers);
    void showSideFoodOrder(std::vector<int> sideFoods, int count);

    // The components the level talks to, found by their scene objects at first use and kept while
    // they live (a missing one is a scene fault naming `caller`, and is looked up again next time).
    LevelClockControl* levelTimer(std::string_view caller);
    MenuManager* menuController(std::string_view caller);
    CustomerTimer* customerTimer(std::string_view caller);
    Text* coinsLabel(std::string_view caller);
    Text* goalLabel(std::string_view caller);
    GameObject* tipsContainer(std::string_view caller);
    GameObject* plate(std::string_view caller);
    LevelClockControl* levelTimer_ = nullptr;  // with the object it sits on
    Ref<GameObject> levelTimerObject_;
    Ref<MenuManager> menuController_;
    Ref<CustomerTimer> customerTimer_;
    Ref<Text> goalLabel_;
    Ref<GameObject> tipsContainer_;
    Ref<GameObject> plate_;
};

}  // namespace gh
