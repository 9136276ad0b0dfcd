#pragma once
// The counter of career and Time Attack: the taps of the item buttons against the current order,
// the tray, the hint arrows, a wrong tap and the serving of a completed order. Championship taps go
// to the championship plate.
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Sprite.h"

namespace gh {

class GameObject;
class LevelGenerator;

struct ServingCounter {
    static void ClickedIngredient(LevelGenerator& g, int indexOfIngredient);
    static void ClickedSideFood(LevelGenerator& g, int indexOfSideFood);
    static void placeIngredient(LevelGenerator& g, int id);
    static void placeSideFood(LevelGenerator& g, int slot);
    static void wrongTap(LevelGenerator& g);
    static void serveOrder(LevelGenerator& g);
    static void ResetMainFood(LevelGenerator& g);
    static void ResetSideFood(LevelGenerator& g);
    static void FoodDeliveryStart(LevelGenerator& g);
    static void setInteraction(LevelGenerator& g, bool interactive);
};

}  // namespace gh
