/*
 * Runs the order loop of a level and forwards the rest of the level's work to helper structs that
 * act on this controller's fields. GenerateNewOrder clears the previous order, books its price,
 * draws the next one and fills the order panel; NewCharacter follows by delayed call to dress the
 * customer. Taps, serving, judging, earnings and start-up go to the helpers. The small methods at
 * the end turn ids into slots, pictures and hint arrows, and find scene components on first use.
 * The order lists must be empty before an order is shown, because the show methods append to them.
 */
#include "gameplay/LevelGenerator.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>
#include <utility>

#include "gameplay/ChampionshipPlate.h"
#include "gameplay/CharacterChanger.h"
#include "gameplay/CustomerTimer.h"
#include "gameplay/GamePlayPaths.h"
#include "gameplay/LevelEarnings.h"
#include "gameplay/LevelSceneParts.h"
#include "gameplay/LevelSetUp.h"
#include "gameplay/LevelStart.h"
#include "gameplay/LevelTimer.h"
#include "gameplay/OrderDrawing.h"
#include "gameplay/ServingCounter.h"
#include "menus/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneLookups.h"
#include "progress/GlobalVariables.h"

namespace gh {

bool LevelGenerator::videoChampAvailable = false;
bool LevelGenerator::videoChampWatched = false;
bool LevelGenerator::timeFreezeActive = false;
bool LevelGenerator::winGame = false;
// −1 is outside the kinds 0..6, so NewCharacter returns without touching any look until an order
// has drawn a kind.
int LevelGenerator::currentCharacter = -1;
// 99 equals no kind in 0..6, so the first customer draw has no real previous kind to compare with.
int LevelGenerator::lastCharacter = 99;
int LevelGenerator::score = 0;
int LevelGenerator::tipsEarningsFinal = 0;
int LevelGenerator::mealEarningFinal = 0;
bool LevelGenerator::gameActive = false;
bool LevelGenerator::gameStarted = false;
bool LevelGenerator::customerActive = false;
bool LevelGenerator::hintsPowerActive = false;
bool LevelGenerator::tipsMasterPowerActive = false;
bool LevelGenerator::happyTimePowerActive = false;
int LevelGenerator::numberOfTips = 0;
bool LevelGenerator::isMadCustomer = false;
int LevelGenerator::numberOfCoinsTaken = 0;
bool LevelGenerator::tutorial = false;
bool LevelGenerator::tipsTutorial = true;
bool LevelGenerator::timeVideoWatched = false;
bool LevelGenerator::levelPaused = false;
bool LevelGenerator::startShowned = false;
LevelGenerator::LevelPhase LevelGenerator::phase = LevelGenerator::LevelPhase::SettingUp;

namespace {

using namespace gameplay;
using namespace sceneparts;

constexpr const char* kPointerState = "IngredientChampionshipWrongIdle";

// Ids that come out of the drawing are used here directly as picture indexes and child slots. If
// the two sets of constants drifted apart, the code would still compile but put layers and side
// foods in the wrong places, so the build stops instead.
static_assert(orders::kIngredients == LevelGenerator::kIngredients &&
                  orders::kSideFoods == LevelGenerator::kSideFoods &&
                  orders::kLayerSlots == LevelGenerator::kLayerSlots &&
                  orders::kBottomBun == LevelGenerator::kBottomBun && orders::kTopBun == LevelGenerator::kTopBun,
              "the order drawing and the controller agree on the ids");

// Lets the seven separately bound fields be addressed by kind number. Position is the kind: entry
// 0 is character1RandomCurrent, entry 6 is character7RandomCurrent. A left-out entry would still
// compile and become a null member pointer, so keep the list complete and in order.
const std::array<int LevelGenerator::*, LevelGenerator::kCharacterKinds> kRandomCurrent{
    &LevelGenerator::character1RandomCurrent, &LevelGenerator::character2RandomCurrent,
    &LevelGenerator::character3RandomCurrent, &LevelGenerator::character4RandomCurrent,
    &LevelGenerator::character5RandomCurrent, &LevelGenerator::character6RandomCurrent,
    &LevelGenerator::character7RandomCurrent};
// Same order as kRandomCurrent, so one kind number reaches the matching pair: kind 3 gives
// character4RandomCurrent there and character4RandomLast here.
const std::array<int LevelGenerator::*, LevelGenerator::kCharacterKinds> kRandomLast{
    &LevelGenerator::character1RandomLast, &LevelGenerator::character2RandomLast, &LevelGenerator::character3RandomLast,
    &LevelGenerator::character4RandomLast, &LevelGenerator::character5RandomLast, &LevelGenerator::character6RandomLast,
    &LevelGenerator::character7RandomLast};

// The component of type C kept in `cache`, found on the active object `lookup` when the cache is empty.
template <class C>
C* cached(Ref<C>& cache, std::string_view lookup, std::string_view what, std::string_view caller) {
    // A failed lookup leaves the cache empty, so the next call searches again; a component that
    // appears later is still picked up.
    if (!cache) cache = lookups::componentOn<C>(lookup, what, caller);
    return cache.get();
}

// The same scheme as cached, for a whole scene object instead of one of its components. The result
// can be null, and callers have to allow for that.
GameObject* cachedObject(Ref<GameObject>& cache, std::string_view lookup, std::string_view caller) {
    if (!cache) cache = engine().Find(lookup, caller);
    return cache.get();
}

}  // namespace

// Registers fields and methods under string names. The strings repeat the member names letter for
// letter, odd spellings included, and the delayed call in GenerateNewOrder uses the name
// "NewCharacter" in the same way. When renaming a member, keep the strings and such calls in step.
void LevelGenerator::describe(Binder<LevelGenerator>& b) {
    b.field("maxNumberOfCharachters", &LevelGenerator::maxNumberOfCharachters);
    b.field("WorldOneSprites", &LevelGenerator::WorldOneSprites);
    b.field("WorldTwoSprites", &LevelGenerator::WorldTwoSprites);
    b.field("WorldThreeSprites", &LevelGenerator::WorldThreeSprites);
    b.field("IngredientsSprites", &LevelGenerator::IngredientsSprites);
    b.field("IngredientWorld1ReferenceSprites", &LevelGenerator::IngredientWorld1ReferenceSprites);
    b.field("IngredientWorld2ReferenceSprites", &LevelGenerator::IngredientWorld2ReferenceSprites);
    b.field("IngredientWorld3ReferenceSprites", &LevelGenerator::IngredientWorld3ReferenceSprites);
    b.field("IngredientOnTableWorld1ReferenceSprites", &LevelGenerator::IngredientOnTableWorld1ReferenceSprites);
    b.field("IngredientOnTableWorld2ReferenceSprites", &LevelGenerator::IngredientOnTableWorld2ReferenceSprites);
    b.field("IngredientOnTableWorld3ReferenceSprites", &LevelGenerator::IngredientOnTableWorld3ReferenceSprites);
    b.field("empty", &LevelGenerator::empty);
    b.field("SideFoodSprites", &LevelGenerator::SideFoodSprites);
    b.field("SideFoodSpritesWorld1", &LevelGenerator::SideFoodSpritesWorld1);
    b.field("SideFoodSpritesWorld2", &LevelGenerator::SideFoodSpritesWorld2);
    b.field("SideFoodSpritesWorld3", &LevelGenerator::SideFoodSpritesWorld3);
    b.field("UnlockedSpritesWorld1", &LevelGenerator::UnlockedSpritesWorld1);
    b.field("UnlockedSpritesWorld2", &LevelGenerator::UnlockedSpritesWorld2);
    b.field("UnlockedSpritesWorld3", &LevelGenerator::UnlockedSpritesWorld3);
    b.field("TipsPrefab", &LevelGenerator::TipsPrefab);
    b.field("hintHolder", &LevelGenerator::hintHolder);
    b.field("sideFoodHintsHolder", &LevelGenerator::sideFoodHintsHolder);
    b.field("hintPowerPrice", &LevelGenerator::hintPowerPrice);
    b.field("tipsMasterPowerPrice", &LevelGenerator::tipsMasterPowerPrice);
    b.field("happyTimePowerPrice", &LevelGenerator::happyTimePowerPrice);
    b.field("titleUnlock", &LevelGenerator::titleUnlock);
    b.field("messageUnlock", &LevelGenerator::messageUnlock);
    b.field("imageUnlock", &LevelGenerator::imageUnlock);
    b.field("tipsPositions", &LevelGenerator::tipsPositions);
    b.field("firstOrder", &LevelGenerator::firstOrder);
    b.field("mealPrice", &LevelGenerator::mealPrice);
    b.field("CoinsNumberText", &LevelGenerator::CoinsNumberText);
    b.field("DeliveryHolder", &LevelGenerator::DeliveryHolder);
    b.field("MainMealOrder", &LevelGenerator::MainMealOrder);
    b.field("SideFoodOrder", &LevelGenerator::SideFoodOrder);
    b.field("DeliverySideFoodHolder", &LevelGenerator::DeliverySideFoodHolder);
    b.field("FoodDeliveryHolder", &LevelGenerator::FoodDeliveryHolder);
    b.field("CorrectHolder", &LevelGenerator::CorrectHolder);
    b.field("CharacterChangerObject", &LevelGenerator::CharacterChangerObject);
    b.field("CorrectSprite", &LevelGenerator::CorrectSprite);
    b.field("IncorectSprite", &LevelGenerator::IncorectSprite);
    b.field("lastNumberOfSideFoodOrders", &LevelGenerator::lastNumberOfSideFoodOrders);
    b.field("lastNumberofMainMealOrders", &LevelGenerator::lastNumberofMainMealOrders);
    b.field("numberofMainMealOrders", &LevelGenerator::numberofMainMealOrders);
    b.field("numberOfOrders", &LevelGenerator::numberOfOrders);
    b.field("maxNumberOfSideFoodOrders", &LevelGenerator::maxNumberOfSideFoodOrders);
    b.field("numberOfSideFoodOrders", &LevelGenerator::numberOfSideFoodOrders);
    b.field("numberOfIngredientsForMainMeal", &LevelGenerator::numberOfIngredientsForMainMeal);
    b.field("currentIndexOfIngredient", &LevelGenerator::currentIndexOfIngredient);
    b.field("maxNumberOfIngredientsPerOrder", &LevelGenerator::maxNumberOfIngredientsPerOrder);
    b.field("lastIngredient", &LevelGenerator::lastIngredient);
    b.field("ingredientsList", &LevelGenerator::ingredientsList);
    b.field("sideFoodOrders", &LevelGenerator::sideFoodOrders);
    b.field("sideFoodOrdersBackUp", &LevelGenerator::sideFoodOrdersBackUp);
    b.field("allPosiblleSideFoodOrders", &LevelGenerator::allPosiblleSideFoodOrders);
    b.field("championshipallMealsOrder", &LevelGenerator::championshipallMealsOrder);
    b.field("currentSideOrder", &LevelGenerator::currentSideOrder);
    b.field("Character", &LevelGenerator::Character);
    b.field("sideFoodChecked", &LevelGenerator::sideFoodChecked);
    b.field("mainFoodFoodChecked", &LevelGenerator::mainFoodFoodChecked);
    b.field("championshipMainOrderIndex", &LevelGenerator::championshipMainOrderIndex);
    b.field("championshipSideOrderIndex", &LevelGenerator::championshipSideOrderIndex);
    b.field("championshipEndOrder", &LevelGenerator::championshipEndOrder);
    b.field("girlNames", &LevelGenerator::girlNames);
    b.field("boyNames", &LevelGenerator::boyNames);
    b.field("character1RandomCurrent", &LevelGenerator::character1RandomCurrent);
    b.field("character2RandomCurrent", &LevelGenerator::character2RandomCurrent);
    b.field("character3RandomCurrent", &LevelGenerator::character3RandomCurrent);
    b.field("character4RandomCurrent", &LevelGenerator::character4RandomCurrent);
    b.field("character5RandomCurrent", &LevelGenerator::character5RandomCurrent);
    b.field("character6RandomCurrent", &LevelGenerator::character6RandomCurrent);
    b.field("character7RandomCurrent", &LevelGenerator::character7RandomCurrent);
    b.field("character1RandomLast", &LevelGenerator::character1RandomLast);
    b.field("character2RandomLast", &LevelGenerator::character2RandomLast);
    b.field("character3RandomLast", &LevelGenerator::character3RandomLast);
    b.field("character4RandomLast", &LevelGenerator::character4RandomLast);
    b.field("character5RandomLast", &LevelGenerator::character5RandomLast);
    b.field("character6RandomLast", &LevelGenerator::character6RandomLast);
    b.field("character7RandomLast", &LevelGenerator::character7RandomLast);

    // Class-wide fields are registered through classField because they belong to no instance. The
    // level phase and startShowned are not registered here.
    b.classField("videoChampAvailable", &LevelGenerator::videoChampAvailable);
    b.classField("videoChampWatched", &LevelGenerator::videoChampWatched);
    b.classField("timeFreezeActive", &LevelGenerator::timeFreezeActive);
    b.classField("winGame", &LevelGenerator::winGame);
    b.classField("currentCharacter", &LevelGenerator::currentCharacter);
    b.classField("lastCharacter", &LevelGenerator::lastCharacter);
    b.classField("score", &LevelGenerator::score);
    b.classField("tipsEarningsFinal", &LevelGenerator::tipsEarningsFinal);
    b.classField("mealEarningFinal", &LevelGenerator::mealEarningFinal);
    b.classField("gameActive", &LevelGenerator::gameActive);
    b.classField("gameStarted", &LevelGenerator::gameStarted);
    b.classField("customerActive", &LevelGenerator::customerActive);
    b.classField("hintsPowerActive", &LevelGenerator::hintsPowerActive);
    b.classField("tipsMasterPowerActive", &LevelGenerator::tipsMasterPowerActive);
    b.classField("happyTimePowerActive", &LevelGenerator::happyTimePowerActive);
    b.classField("numberOfTips", &LevelGenerator::numberOfTips);
    b.classField("isMadCustomer", &LevelGenerator::isMadCustomer);
    b.classField("numberOfCoinsTaken", &LevelGenerator::numberOfCoinsTaken);
    b.classField("tutorial", &LevelGenerator::tutorial);
    b.classField("tipsTutorial", &LevelGenerator::tipsTutorial);
    b.classField("timeVideoWatched", &LevelGenerator::timeVideoWatched);
    b.classField("levelPaused", &LevelGenerator::levelPaused);

    // Methods that return a Sequence are registered with sequence, plain ones with op.
    // MainMealOrded, SideMealOrder, CreateTip and CleanTips have no entry, so they are reached by
    // direct C++ calls and not through this table.
    b.op("GenerateNewOrder", &LevelGenerator::GenerateNewOrder);
    b.op("NewCharacter", &LevelGenerator::NewCharacter);
    b.op("ClickedIngredient", &LevelGenerator::ClickedIngredient);
    b.op("ClickedSideFood", &LevelGenerator::ClickedSideFood);
    b.op("SubmitMeal", &LevelGenerator::SubmitMeal);
    b.op("UndoMeal", &LevelGenerator::UndoMeal);
    b.op("FoodDeliveryStart", &LevelGenerator::FoodDeliveryStart);
    b.op("EnableInteraction", &LevelGenerator::EnableInteraction);
    b.op("DisableInteraction", &LevelGenerator::DisableInteraction);
    b.op("ResetMainFood", &LevelGenerator::ResetMainFood);
    b.op("ResetSideFood", &LevelGenerator::ResetSideFood);
    b.op("AddPointsToScore", &LevelGenerator::AddPointsToScore);
    b.sequence("UndoMealCoorutine", &LevelGenerator::UndoMealCoorutine);

    b.op("SetGoalPopUp", &LevelGenerator::SetGoalPopUp);
    b.op("StartGameChange", &LevelGenerator::StartGameChange);
    b.op("StartGame", &LevelGenerator::StartGame);
    b.op("ActivatePauseButton", &LevelGenerator::ActivatePauseButton);
    b.op("StartLoadingSceneFromGameplay", &LevelGenerator::StartLoadingSceneFromGameplay);
    b.sequence("StartGameCoorutine", &LevelGenerator::StartGameCoorutine);
    b.op("ActivateHintPowerUp", &LevelGenerator::ActivateHintPowerUp);
    b.op("ActivateTipMasterPowerUp", &LevelGenerator::ActivateTipMasterPowerUp);
    b.op("ActivateHappyTimePowerUp", &LevelGenerator::ActivateHappyTimePowerUp);
    b.op("BuyStartPowerUp", &LevelGenerator::BuyStartPowerUp);
    b.op("HideHints", &LevelGenerator::HideHints);
    b.op("ActivateHints", &LevelGenerator::ActivateHints);
    b.sequence("HideHintsCoorutine", &LevelGenerator::HideHintsCoorutine);
    b.sequence("ActivateHintsCoorutine", &LevelGenerator::ActivateHintsCoorutine);
    b.op("GenerateLeaderBoardFood", &LevelGenerator::GenerateLeaderBoardFood);
    b.sequence("WaitForJudges", &LevelGenerator::WaitForJudges);
    b.op("CloseWatchVideoReview", &LevelGenerator::CloseWatchVideoReview);
}

// Returns a reference to the bound field itself, so assigning to the result stores the look. The
// assert disappears in builds with NDEBUG, so callers must check the range first, as NewCharacter
// does.
int& LevelGenerator::randomCurrentOfKind(int kind) {
    assert(kind >= 0 && kind < kCharacterKinds && "randomCurrentOfKind: kind out of range");
    return this->*kRandomCurrent[static_cast<size_t>(kind)];
}

// NewCharacter holds this reference across the draw: it reads the previous look through it, then
// writes the new one.
int& LevelGenerator::randomLastOfKind(int kind) {
    assert(kind >= 0 && kind < kCharacterKinds && "randomLastOfKind: kind out of range");
    return this->*kRandomLast[static_cast<size_t>(kind)];
}

// Uses integer division throughout, so each limit rises in steps and not gradually. Level 25, for
// example, gives 5 + 2 = 7 layers, 3 + 2 = 5 customer kinds, 6 + 15 / 4 = 9 ingredients and 1 side
// food.
LevelGenerator::CareerRules LevelGenerator::careerRulesForLevel(int level) {
    const int L = std::max(level, 1);
    CareerRules r{};
    // One more layer every ten levels: 5 up to level 9, 6 from level 10, and the cap of 10 from
    // level 50. The cap equals kLayerSlots, so a burger within this limit fits the tray and the
    // order panel.
    r.maxIngredientsPerOrder = std::min(10, 5 + L / 10);
    // Levels 1 to 4 need their own branch, because (L - 5) / 10 truncates to 0 there and would
    // already give 3 kinds. Level 5 gives 3, level 15 gives 4, and from level 45 all 7 kinds may
    // come.
    r.maxCharacters = L < 5 ? 2 : std::min(7, 3 + (L - 5) / 10);
    // Five ingredients through level 9, then one more every four levels: 6 at level 10, 7 at level
    // 14, and all 14 from level 42, where 6 + 32 / 4 reaches the limit.
    r.unlockedIngredients = L <= 9 ? 5 : std::min(kIngredients, 6 + (L - 10) / 4);
    // The steps are uneven: none through level 5, then 1 from level 6, 2 from level 46, 3 from
    // level 50 and 4 from level 54.
    r.unlockedSideFoods = L <= 5 ? 0 : L <= 45 ? 1 : L <= 49 ? 2 : L <= 53 ? 3 : 4;
    return r;
}

// ---------------------------------------------------------------------------------------------
// The level's life: set-up, start and leaving, start power-ups

void LevelGenerator::Awake() { LevelSetUp::Awake(*this); }
void LevelGenerator::Start() { LevelSetUp::Start(*this); }
void LevelGenerator::SetGoalPopUp() { LevelSetUp::SetGoalPopUp(*this); }
void LevelGenerator::SetUnlockMessage(const std::string& title, const std::string& message, const Sprite& image) {
    LevelSetUp::SetUnlockMessage(*this, title, message, image);
}
// Only sets the flag. Running the start sequence is a separate step, done by StartGame.
void LevelGenerator::StartGameChange() { gameStarted = true; }
// StartGameCoorutine just returns the sequence; StartSequence receives it together with its name.
// The name matches the one registered in describe. HideHints and ActivateHints follow the same
// pattern.
void LevelGenerator::StartGame() { StartSequence(std::string("StartGameCoorutine"), StartGameCoorutine()); }
Sequence LevelGenerator::StartGameCoorutine() { return LevelStart::StartGameCoorutine(*this); }
void LevelGenerator::ActivatePauseButton() { LevelStart::ActivatePauseButton(*this); }
void LevelGenerator::StartLoadingSceneFromGameplay(std::string msg) {
    LevelStart::StartLoadingSceneFromGameplay(*this, std::move(msg));
}
// The last argument is the row in the goal pop-up, 0 here and 1 for the tip master. The happy-time
// power-up does not share this path and has a method of its own.
void LevelGenerator::ActivateHintPowerUp() { LevelStart::buyStartPowerUp(*this, hintsPowerActive, hintPowerPrice, 0); }
void LevelGenerator::ActivateTipMasterPowerUp() {
    LevelStart::buyStartPowerUp(*this, tipsMasterPowerActive, tipsMasterPowerPrice, 1);
}
void LevelGenerator::ActivateHappyTimePowerUp() { LevelStart::ActivateHappyTimePowerUp(*this); }
void LevelGenerator::BuyStartPowerUp(int numberOfCoins) { LevelStart::BuyStartPowerUp(*this, numberOfCoins); }
void LevelGenerator::HideHints() { StartSequence(std::string("HideHintsCoorutine"), HideHintsCoorutine()); }
void LevelGenerator::ActivateHints() { StartSequence(std::string("ActivateHintsCoorutine"), ActivateHintsCoorutine()); }
Sequence LevelGenerator::HideHintsCoorutine() { return LevelStart::HideHintsCoorutine(*this); }
Sequence LevelGenerator::ActivateHintsCoorutine() { return LevelStart::ActivateHintsCoorutine(*this); }

// ---------------------------------------------------------------------------------------------
// The counter, the championship plate and judging, earnings

void LevelGenerator::ClickedIngredient(int indexOfIngredient) {
    ServingCounter::ClickedIngredient(*this, indexOfIngredient);
}
void LevelGenerator::ClickedSideFood(int indexOfSideFood) { ServingCounter::ClickedSideFood(*this, indexOfSideFood); }
void LevelGenerator::ResetMainFood() { ServingCounter::ResetMainFood(*this); }
void LevelGenerator::ResetSideFood() { ServingCounter::ResetSideFood(*this); }
void LevelGenerator::FoodDeliveryStart() { ServingCounter::FoodDeliveryStart(*this); }
void LevelGenerator::EnableInteraction() { setInteraction(true); }
void LevelGenerator::DisableInteraction() { setInteraction(false); }
void LevelGenerator::setInteraction(bool interactive) { ServingCounter::setInteraction(*this, interactive); }

void LevelGenerator::SubmitMeal() { ChampionshipPlate::SubmitMeal(*this); }
void LevelGenerator::UndoMeal() { ChampionshipPlate::UndoMeal(*this); }
Sequence LevelGenerator::UndoMealCoorutine() { return ChampionshipPlate::UndoMealCoorutine(*this); }
// Static, with the draw passed in as r, so the caller makes the random draw and the odds can be
// checked with fixed values.
int LevelGenerator::championshipPlace(float r, bool videoWatched) {
    return ChampionshipPlate::championshipPlace(r, videoWatched);
}
int LevelGenerator::championshipPrize(int place) { return ChampionshipPlate::championshipPrize(place); }
void LevelGenerator::GenerateLeaderBoardFood(bool videoWatched) {
    ChampionshipPlate::GenerateLeaderBoardFood(*this, videoWatched);
}
Sequence LevelGenerator::WaitForJudges() { return ChampionshipPlate::WaitForJudges(*this); }
void LevelGenerator::CloseWatchVideoReview() { ChampionshipPlate::CloseWatchVideoReview(*this); }

void LevelGenerator::AddPointsToScore(int amount) { LevelEarnings::AddPointsToScore(*this, amount); }
void LevelGenerator::CreateTip() { LevelEarnings::CreateTip(*this); }
// The tip holder is taken by value and moved on, so what the sequence is given does not depend on
// a variable of the caller staying alive.
Sequence LevelGenerator::CleanTips(Ref<GameObject> tips, float time) {
    return LevelEarnings::CleanTips(*this, std::move(tips), time);
}

// ---------------------------------------------------------------------------------------------
// Orders

void LevelGenerator::logDrawFaults(const std::vector<std::string>& faults) const {
    // The drawing functions collect their faults as text and leave the logging to this class,
    // which keeps them free of the logger. A fault is reported but does not stop the order from
    // being shown.
    for (const std::string& fault : faults) logger().error(fault);
}

// Works in a fixed sequence: wipe the old order, book its price, draw with the old order's memory,
// then store and show the new one. A burger or side-food part that was not ordered is marked
// complete at once, so it cannot hold up serving.
void LevelGenerator::GenerateNewOrder() {
    constexpr const char* who = "LevelGenerator.GenerateNewOrder";
    EnableInteraction();
    lookups::playState(plate(who), "IgredientDeparting", who);
    // Only career draws a customer kind here; in other modes currentCharacter keeps its value.
    if (isMode(GlobalVariables::kModeCareer)) {
        std::vector<std::string> faults;
        currentCharacter =
            orders::drawCustomerKind(orders::gameRandom(), maxNumberOfCharachters, lastCharacter, faults);
        logDrawFaults(faults);
        // Updated after the draw, because the draw needs the kind of the customer before this one.
        lastCharacter = currentCharacter;
    }
    // showBurgerOrder and showSideFoodOrder append to these lists, so without the clearing the
    // layers of the last order would stay in front of the new ones.
    ingredientsList.clear();
    sideFoodOrders.clear();
    sideFoodOrdersBackUp.clear();
    allPosiblleSideFoodOrders.clear();
    numberOfSideFoodOrders = 0;
    numberofMainMealOrders = 0;
    // Both counts are 0 here: the resets clear the tray and take every hint arrow away.
    ResetSideFood();
    ResetMainFood();
    // Clears all ten slots whatever the size of the old burger. If a 4-layer burger followed a
    // 10-layer one, slots 4 to 9 would otherwise keep their old pictures.
    for (int slot = 0; slot < kLayerSlots; ++slot) {
        setImage(childOf(MainMealOrder, slot), empty, who);
        setImage(childOf(DeliveryHolder, slot), empty, who);
    }
    // The call runs after this method has finished, so the new look appears once the order is
    // already on the panel. NewCharacter reads currentCharacter when it runs, not now.
    Invoke("NewCharacter", kNewCharacterDelay);
    // The previous order is booked now: its full price once served, what was placed when the
    // customer left unserved, 0 after a wrong tap.
    mealEarningFinal += mealPrice;
    // Must come after the booking above. With 40 booked and a price of 6, the total becomes 46 and
    // the new order starts from 0; the other way round the 6 would be lost.
    mealPrice = 0;
    currentSideOrder = 0;
    for (int slot = 0; slot < kSideFoods; ++slot) setImage(childOf(SideFoodOrder, slot), empty, who);
    currentIndexOfIngredient = 0;

    // firstOrder and lastNumberofMainMealOrders still describe the situation before this order.
    // They have to be read into the rules before the lines below overwrite them.
    const orders::OrderRules rules{maxNumberOfSideFoodOrders, maxNumberOfIngredientsPerOrder,
                                   GlobalVariables::numberOfUnlockedIngredients, firstOrder,
                                   lastNumberofMainMealOrders};
    orders::Order order = orders::drawOrder(rules, orders::gameRandom());
    logDrawFaults(order.faults);
    firstOrder = false;
    numberOfSideFoodOrders = order.sideFoodCount;
    numberofMainMealOrders = order.burgerCount;
    // Taken from the drawing's own field for the next draw, not copied from the burger count
    // beside it.
    lastNumberofMainMealOrders = order.lastBurgerCount;
    if (numberofMainMealOrders == 1)
        showBurgerOrder(std::move(order.burger));
    else
        mainFoodFoodChecked = true;
    // Collects the available side foods that were not drawn: with 3 available and 2 ordered, the
    // list becomes 1, 3. This has to happen before the drawn list is moved into showSideFoodOrder
    // below.
    for (int id = 1; id <= maxNumberOfSideFoodOrders; ++id)
        if (std::find(order.sideFoods.begin(), order.sideFoods.end(), id) == order.sideFoods.end())
            allPosiblleSideFoodOrders.push_back(id);
    if (numberOfSideFoodOrders == 0)
        sideFoodChecked = true;
    else
        showSideFoodOrder(std::move(order.sideFoods), numberOfSideFoodOrders);
}

// Draws a burger on its own, outside GenerateNewOrder. The layers are added to ingredientsList, so
// the list must be empty beforehand, and numberofMainMealOrders is left as it was.
void LevelGenerator::MainMealOrded() {
    orders::Burger burger = orders::drawBurger(maxNumberOfIngredientsPerOrder,
                                               GlobalVariables::numberOfUnlockedIngredients, orders::gameRandom());
    logDrawFaults(burger.faults);
    showBurgerOrder(std::move(burger.layers));
}

// Shared by GenerateNewOrder and MainMealOrded, so both fill the list and the panel in the same
// way. Layer p goes to panel slot p, which makes the panel read from bottom to top like the list.
void LevelGenerator::showBurgerOrder(std::vector<int> layers) {
    constexpr const char* who = "LevelGenerator.MainMealOrded";
    numberOfIngredientsForMainMeal = static_cast<int>(layers.size());
    for (int p = 0; p < static_cast<int>(layers.size()); ++p) {
        const int id = layers[static_cast<size_t>(p)];
        ingredientsList.push_back(id);
        setImage(childOf(MainMealOrder, p), ingredientSprite(id), who);
    }
    for (int id : ingredientsList) logger().debug("Ingredient List " + std::to_string(id));
    // Slot 0 is the button of ingredient 1, the bottom bun, which is the layer expected first.
    if (hintsShowing()) setIngredientHint(0, true);
    // Puts the drawing memory back to its "nothing drawn" value, so no id from this burger carries
    // over into the next.
    lastIngredient = kNoIngredient;
}

// Draws from the side foods still left for this order and stores what remains, so a later call
// works on the reduced pool.
void LevelGenerator::SideMealOrder(int count) {
    orders::SideFoods sides = orders::drawSideFoods(allPosiblleSideFoodOrders, count, orders::gameRandom());
    allPosiblleSideFoodOrders = std::move(sides.remaining);
    showSideFoodOrder(std::move(sides.ordered), count);
}

// A side food's panel slot follows from its id and not from the drawing order: if 3 and then 1 are
// drawn, slots 2 and 0 are filled. Only the lists keep the drawing order.
void LevelGenerator::showSideFoodOrder(std::vector<int> sideFoods, int count) {
    constexpr const char* who = "LevelGenerator.SideMealOrder";
    for (int id : sideFoods) {
        sideFoodOrders.push_back(id);
        setImage(childOf(SideFoodOrder, id - 1), sideFoodSprite(id - 1), who);
    }
    // The copy keeps the whole request, while sideFoodOrders holds just what is still to be
    // served.
    sideFoodOrdersBackUp = sideFoodOrders;
    // Only the first side food in drawing order gets an arrow, and an empty list is ruled out
    // before front() is read.
    if (count > 0 && hintsShowing() && !sideFoodOrders.empty()) setSideFoodHint(sideFoodOrders.front() - 1, true);
}

// Does nothing when currentCharacter is no valid kind, which also protects the two unchecked look
// lookups below. Each kind has its own memory of the last look, so customers of other kinds in
// between do not erase it.
void LevelGenerator::NewCharacter() {
    logger().debug("NewCharacter");
    const int kind = currentCharacter;
    if (kind < 0 || kind >= kCharacterKinds) return;
    int& last = randomLastOfKind(kind);
    std::vector<std::string> faults;
    // The previous look goes into the draw and must not be overwritten before it. The looks of
    // kind k are 3k to 3k + 2, so kind 2 uses 6, 7 and 8.
    const int look = orders::drawLook(orders::gameRandom(), kind, last, faults);
    logDrawFaults(faults);
    randomCurrentOfKind(kind) = look;
    last = look;
    // If the component is missing, only the visible change is skipped; the new look has already
    // been remembered.
    if (auto* changer = lookups::componentOn<CharacterChanger>(CharacterChangerObject.get(), "customer appearance",
                                                               "LevelGenerator.NewCharacter"))
        changer->ChangeCharacter(look);
}

// Group 0 takes a boy's name, any other value a girl's.
std::string LevelGenerator::GetRandomName() {
    const int group = gh::random().range(0, 2);
    const int index = gh::random().range(0, 15);
    const std::vector<std::string>& names = group == 0 ? boyNames : girlNames;
    // Both name lists are bound fields whose length may differ from the 15 default names, so the
    // index is checked against the real size. A miss is logged and gives an empty name.
    if (index < 0 || index >= static_cast<int>(names.size())) {
        logger().error("LevelGenerator: the rival chef name list " +
                       std::string(group == 0 ? "boyNames" : "girlNames") + " has no entry " + std::to_string(index));
        return {};
    }
    return names[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------------------------
// Scene helpers

void LevelGenerator::setIngredientHint(int slot, bool shown) { lookups::setActive(hintArrow(hintHolder, slot), shown); }

void LevelGenerator::setSideFoodHint(int slot, bool shown) {
    lookups::setActive(hintArrow(sideFoodHintsHolder, slot), shown);
}

// Goes through all 14 slots, not just the unlocked ones, so no arrow can stay behind whichever
// button it was on.
void LevelGenerator::hideAllIngredientHints() {
    for (int slot = 0; slot < kIngredients; ++slot) setIngredientHint(slot, false);
}

void LevelGenerator::hideAllSideFoodHints() {
    for (int slot = 0; slot < kSideFoods; ++slot) setSideFoodHint(slot, false);
}

void LevelGenerator::showBadge(const Sprite& picture) {
    setImage(childOf(CorrectHolder, 1), picture, "LevelGenerator.badge");
}

// When the slot is missing, neither the picture nor the animation is applied, so the two stay
// together.
void LevelGenerator::setTraySlot(const Ref<GameObject>& holder, int index, const Sprite& picture, const char* state) {
    GameObject* slot = childOf(holder, index);
    if (!slot) return;
    setImage(slot, picture, "LevelGenerator.tray");
    lookups::playState(slot, state, "LevelGenerator.tray");
}

// The animation plays on the button slot itself, not on the hint arrow inside it.
void LevelGenerator::playIngredientPointer(int slot) {
    lookups::playState(childOf(hintHolder, slot), kPointerState, "LevelGenerator.ClickedIngredient");
}

// Ingredient ids start at 1, so id 3 reads element 2. Id 0, or an id past the list, is logged and
// shows the empty picture. The result refers to a member of this controller and must not be kept
// longer than the controller lives.
const Sprite& LevelGenerator::ingredientSprite(int id) const {
    if (id >= 1 && id <= static_cast<int>(IngredientsSprites.size()))
        return IngredientsSprites[static_cast<size_t>(id - 1)];
    logger().error("LevelGenerator: IngredientsSprites has no picture for ingredient " + std::to_string(id));
    return empty;
}

// Takes a slot starting at 0, unlike ingredientSprite, which takes an id. showSideFoodOrder
// therefore passes id - 1.
const Sprite& LevelGenerator::sideFoodSprite(int slot) const {
    if (slot >= 0 && slot < static_cast<int>(SideFoodSprites.size())) return SideFoodSprites[static_cast<size_t>(slot)];
    logger().error("LevelGenerator: SideFoodSprites has no picture for side-food slot " + std::to_string(slot));
    return empty;
}

// The clock is kept as a plain pointer to an interface, which cannot tell whether its object still
// exists. The reference to the scene object beside it answers that, so the pointer may be used
// only while that object lives.
LevelClockControl* LevelGenerator::levelTimer(std::string_view caller) {
    if (!levelTimerObject_ || levelTimerObject_->destroyed()) {
        GameObject* obj = engine().Find(kLevelTimer, caller);
        levelTimer_ = lookups::componentOn<LevelClockControl>(obj, "level clock", caller);
        // The object is remembered only if the clock was found on it. Otherwise the reference
        // stays empty, the method returns null and the next call searches again.
        levelTimerObject_ = levelTimer_ ? obj : nullptr;
    }
    return levelTimerObject_ ? levelTimer_ : nullptr;
}

MenuManager* LevelGenerator::menuController(std::string_view caller) {
    return cached(menuController_, kMenuController, "menu controller", caller);
}

CustomerTimer* LevelGenerator::customerTimer(std::string_view caller) {
    return cached(customerTimer_, kCustomerTimerBar, "customer timer", caller);
}

// Uses the bound field CoinsNumberText as its cache, so a label already stored there is returned
// without a search. The goal label has a private cache instead.
Text* LevelGenerator::coinsLabel(std::string_view caller) {
    return cached(CoinsNumberText, kCoinsText, "label", caller);
}

Text* LevelGenerator::goalLabel(std::string_view caller) { return cached(goalLabel_, kMainGoalText, "label", caller); }

GameObject* LevelGenerator::tipsContainer(std::string_view caller) {
    return cachedObject(tipsContainer_, kTipsContainer, caller);
}

GameObject* LevelGenerator::plate(std::string_view caller) { return cachedObject(plate_, "Plate", caller); }

}  // namespace gh
