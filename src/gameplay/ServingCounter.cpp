/*
 * Checks item taps against the current order and moves that order on. A tap goes to the
 * championship plate, to placeIngredient or placeSideFood, or to wrongTap, which empties the tray
 * and starts the order again. Burger and side foods each have a checked flag, and whichever half
 * is completed last calls serveOrder, which pays out mealPrice and schedules the next order. All
 * state lives in the LevelGenerator passed in; these functions keep none.
 */
#include "gameplay/ServingCounter.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "gameplay/ChampionshipPlate.h"
#include "gameplay/CharacterParser.h"
#include "gameplay/CustomerTimer.h"
#include "gameplay/GamePlayPaths.h"
#include "gameplay/LevelGenerator.h"
#include "gameplay/LevelSceneParts.h"
#include "gameplay/LevelTimer.h"
#include "gameplay/TipsCollect.h"
#include "menus/MenuManager.h"
#include "menus/PopUpPanels.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneLookups.h"
#include "platform/storage/PreferenceStore.h"
#include "progress/GlobalVariables.h"
#include "progress/LevelsParser.h"
#include "util/StringLoggingExtensions.h"

namespace gh {

using namespace gameplay;
using namespace sceneparts;

void ServingCounter::ClickedIngredient(LevelGenerator& g, int indexOfIngredient) {
    const int id = indexOfIngredient;
    if (id < 1 || id > LevelGenerator::kIngredients) {
        logger().error("LevelGenerator.ClickedIngredient: " + std::to_string(id) + " is no ingredient id (1.." +
                       std::to_string(LevelGenerator::kIngredients) + "); the button's binding is wrong");
        return;
    }
    // Championship leaves before the checks below, which compare the tap with the career and Time
    // Attack order.
    if (isMode(GlobalVariables::kModeChampionship)) {
        ChampionshipPlate::championshipIngredient(g, id);
        return;
    }
    // Once the burger is complete, a further ingredient tap counts as wrong, even while side foods
    // are still missing.
    if (g.mainFoodFoodChecked) {
        wrongTap(g);
        return;
    }
    // Layers must be tapped from bottom to top. The bounds are tested before the list is read, so
    // an empty list makes the tap wrong instead of reading outside it.
    const bool expected = g.currentIndexOfIngredient >= 0 &&
                          g.currentIndexOfIngredient < static_cast<int>(g.ingredientsList.size()) &&
                          g.ingredientsList[static_cast<size_t>(g.currentIndexOfIngredient)] == id;
    if (expected)
        placeIngredient(g, id);
    else
        wrongTap(g);
}

// Expects `id` to be the layer at currentIndexOfIngredient, as ClickedIngredient has checked; it
// is not tested again here.
void ServingCounter::placeIngredient(LevelGenerator& g, int id) {
    if (auto* s = sound()) s->Play_Ingredient();
    if (g.currentIndexOfIngredient == 0)
        lookups::playState(g.plate("LevelGenerator.ClickedIngredient"), "IgredientArrival",
                           "LevelGenerator.ClickedIngredient");
    // The index before the increment is the tray slot, so the first layer lands in slot 0.
    g.setTraySlot(g.DeliveryHolder, g.currentIndexOfIngredient, g.ingredientSprite(id), "IgredientArrival");
    ++g.currentIndexOfIngredient;
    ++g.mealPrice;
    // For layers {1, 5, 2} the third tap brings the index to 3, the list's size, and completes the
    // burger.
    if (g.currentIndexOfIngredient == static_cast<int>(g.ingredientsList.size())) {
        g.mainFoodFoodChecked = true;
        g.setIngredientHint(id - 1, false);
        if (g.sideFoodChecked) serveOrder(g);
    } else if (g.hintsShowing()) {
        // Hint slots count from 0 and ids from 1, hence the - 1. The old arrow goes off first:
        // were the next layer the same ingredient, the reverse order would leave its arrow dark.
        g.setIngredientHint(id - 1, false);
        g.setIngredientHint(g.ingredientsList[static_cast<size_t>(g.currentIndexOfIngredient)] - 1, true);
    }
}

void ServingCounter::ClickedSideFood(LevelGenerator& g, int indexOfSideFood) {
    const int slot = indexOfSideFood;
    if (slot < 0 || slot >= LevelGenerator::kSideFoods) {
        logger().error("LevelGenerator.ClickedSideFood: " + std::to_string(slot) + " is no side-food slot (0.." +
                       std::to_string(LevelGenerator::kSideFoods - 1) + "); the button's binding is wrong");
        return;
    }
    if (isMode(GlobalVariables::kModeChampionship)) {
        ChampionshipPlate::championshipSideFood(g, slot);
        return;
    }
    // Side foods may be tapped in any order. A placed id leaves sideFoodOrders, so a second tap on
    // the same one is wrong unless the list still holds it.
    const int id = slot + 1;
    if (std::find(g.sideFoodOrders.begin(), g.sideFoodOrders.end(), id) != g.sideFoodOrders.end())
        placeSideFood(g, slot);
    else
        wrongTap(g);
}

void ServingCounter::placeSideFood(LevelGenerator& g, int slot) {
    const int id = slot + 1;
    // The id must be in the list, as ClickedSideFood has checked: erasing the end iterator is
    // undefined behaviour.
    g.sideFoodOrders.erase(std::find(g.sideFoodOrders.begin(), g.sideFoodOrders.end(), id));
    g.setTraySlot(g.DeliverySideFoodHolder, slot, g.sideFoodSprite(slot), "IgredientArrival");
    if (auto* s = sound()) s->Play_Ingredient();
    g.setSideFoodHint(slot, false);
    ++g.currentSideOrder;
    ++g.mealPrice;
    // currentSideOrder counts the placed side foods against the number ordered, not against the
    // shrinking list.
    if (g.currentSideOrder == g.numberOfSideFoodOrders) {
        g.sideFoodChecked = true;
        if (g.mainFoodFoodChecked) serveOrder(g);
    } else if (g.hintsShowing() && !g.sideFoodOrders.empty()) {
        g.setSideFoodHint(g.sideFoodOrders.front() - 1, true);
    }
}

void ServingCounter::wrongTap(LevelGenerator& g) {
    if (isMode(GlobalVariables::kModeTimeAttack)) {
        if (LevelClockControl* timer = g.levelTimer("LevelGenerator.wrongTap"))
            timer->AddOrRemoveTime(-LevelGenerator::kTimeAttackSeconds);
    }
    // The points of both halves go together, as both halves are reset below.
    g.mealPrice = 0;
    g.showBadge(g.IncorectSprite);
    if (auto* s = sound()) s->Play_WrongIngredient();
    lookups::playState(g.CorrectHolder.get(), "CorrectArrival", "LevelGenerator.wrongTap");
    if (g.numberofMainMealOrders == 1) {
        // The arrow has to go off before ResetMainFood sets the index back to 0, after which the
        // pending layer is no longer known. A completed burger has no pending layer.
        if (!g.mainFoodFoodChecked && g.currentIndexOfIngredient >= 0 &&
            g.currentIndexOfIngredient < static_cast<int>(g.ingredientsList.size()))
            g.setIngredientHint(g.ingredientsList[static_cast<size_t>(g.currentIndexOfIngredient)] - 1, false);
        g.ResetMainFood();
    }
    if (g.numberOfSideFoodOrders >= 1) {
        // ServingCounter::ResetSideFood refills the list but leaves this counter alone; without
        // the zero, the repeated order would count on from the old value.
        g.currentSideOrder = 0;
        g.ResetSideFood();
    }
}

void ServingCounter::serveOrder(LevelGenerator& g) {
    constexpr const char* who = "LevelGenerator.serveOrder";
    g.showBadge(g.CorrectSprite);
    lookups::playState(g.CorrectHolder.get(), "CorrectArrival", who);
    // mealPrice has grown by one per item placed: three layers and two side foods add 5.
    g.AddPointsToScore(g.mealPrice);
    if (isMode(GlobalVariables::kModeCareer)) {
        // The timer is stopped before the departure and reset after it. A missing timer skips only
        // its own steps; the order is still served.
        CustomerTimer* timer = g.customerTimer(who);
        if (timer) timer->StopCustomerTimer();
        if (auto* s = sound()) {
            s->Stop_CustomerMad();
            s->Play_CustomerHappyDeparting();
        }
        if (g.Character) g.Character->Play("CharacterHappyDeparting");
        if (timer) timer->ResetCustomerTimer();
        g.CreateTip();
    } else if (isMode(GlobalVariables::kModeTimeAttack)) {
        if (LevelClockControl* timer = g.levelTimer(who)) timer->AddOrRemoveTime(LevelGenerator::kTimeAttackSeconds);
    }
    // Interaction goes off before the delay, so that taps in the gap do not count against the
    // finished order. GenerateNewOrder is invoked by name and must keep that name.
    g.DisableInteraction();
    g.Invoke("GenerateNewOrder", LevelGenerator::kNextOrderDelay);
    lookups::playState(g.FoodDeliveryHolder.get(), "TrayDeparting", who);
}

void ServingCounter::ResetMainFood(LevelGenerator& g) {
    logger().debug("ResetMainFood");
    g.mainFoodFoodChecked = false;
    // Clears every layer slot, not just those filled so far, so the result does not depend on how
    // far the burger had got.
    for (int i = 0; i < LevelGenerator::kLayerSlots; ++i) g.setTraySlot(g.DeliveryHolder, i, g.empty, "New State");
    g.currentIndexOfIngredient = 0;
    if (!g.hintsShowing()) return;
    if (g.numberofMainMealOrders == 1) {
        if (g.hintsPowerActive) logger().debug("ResetMainFood: hint back on the bottom bun");
        // Slot 0 belongs to id 1, the bottom bun, which is the first layer to tap again.
        g.setIngredientHint(0, true);
    } else {
        if (g.hintsPowerActive) logger().debug("ResetMainFood: no burger ordered, every ingredient hint hidden");
        g.hideAllIngredientHints();
    }
}

void ServingCounter::ResetSideFood(LevelGenerator& g) {
    logger().debug("ResetSideFood1");
    g.sideFoodChecked = false;
    // Placing erases ids from the working list, so it is refilled from the untouched backup: an
    // order {2, 4} with 2 placed is down to {4} and becomes {2, 4} again.
    g.sideFoodOrders = g.sideFoodOrdersBackUp;
    for (int i = 0; i < LevelGenerator::kSideFoods; ++i)
        g.setTraySlot(g.DeliverySideFoodHolder, i, g.empty, "New State");
    if (!g.hintsShowing()) return;
    // The arrow that pointed at the next missing side food may be another than the first one
    // requested; it goes too, so that one side-food arrow shows, as one ingredient arrow does.
    g.hideAllSideFoodHints();
    if (g.numberOfSideFoodOrders > 0 && !g.sideFoodOrders.empty())
        g.setSideFoodHint(g.sideFoodOrders.front() - 1, true);
}

void ServingCounter::FoodDeliveryStart(LevelGenerator& g) {
    lookups::playState(g.FoodDeliveryHolder.get(), "TrayArriving", "LevelGenerator.FoodDeliveryStart");
}

// Touches only the first side-food buttons up to the level's maximum and the unlocked ingredients;
// the buttons beyond keep the state they had.
void ServingCounter::setInteraction(LevelGenerator& g, bool interactive) {
    constexpr const char* who = "LevelGenerator.EnableInteraction";
    logger().debug("maxNumberOfSideFoodOrders " + std::to_string(g.maxNumberOfSideFoodOrders));
    for (int i = 0; i < g.maxNumberOfSideFoodOrders; ++i)
        if (auto* button = lookups::componentOn<Button>(slotButton(g.sideFoodHintsHolder, i), "button", who))
            button->interactable = interactive;
    logger().debug("GlobalVariables.numberOfUnlockedIngredients " +
                   std::to_string(GlobalVariables::numberOfUnlockedIngredients));
    for (int i = 0; i < GlobalVariables::numberOfUnlockedIngredients; ++i)
        if (auto* button = lookups::componentOn<Button>(slotButton(g.hintHolder, i), "button", who))
            button->interactable = interactive;
}

}  // namespace gh
