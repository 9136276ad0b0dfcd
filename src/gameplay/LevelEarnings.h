#pragma once
// What a level earns: the points and coins of a served order or a collected tip, the coin and goal
// labels, and the tips a served customer leaves on the counter.
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Sprite.h"

namespace gh {

class GameObject;
class LevelGenerator;

struct LevelEarnings {
    static void AddPointsToScore(LevelGenerator& g, int amount);
    static void CreateTip(LevelGenerator& g);
    static Sequence CleanTips(LevelGenerator& g, Ref<GameObject> tips, float time);
};

}  // namespace gh
