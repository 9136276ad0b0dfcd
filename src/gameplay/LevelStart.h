#pragma once
// Starting and leaving a level, and what the goal pop-up offers before the start: the start
// sequence, the pause button, the curtain that leaves for a restart, the next level or home, the
// start power-ups bought with coins and the ingredient panel's hide / show.
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Sprite.h"

namespace gh {

class GameObject;
class LevelGenerator;

struct LevelStart {
    static Sequence StartGameCoorutine(LevelGenerator& g);
    static void ActivatePauseButton(LevelGenerator& g);
    static void StartLoadingSceneFromGameplay(LevelGenerator& g, std::string msg);
    static void ActivateHappyTimePowerUp(LevelGenerator& g);
    // Buys the power-up whose running flag is `flag` in goal pop-up row `row`; false when it was
    // already bought or the coins do not suffice.
    static bool buyStartPowerUp(LevelGenerator& g, bool& flag, int price, int row);
    static void BuyStartPowerUp(LevelGenerator& g, int numberOfCoins);
    static Sequence HideHintsCoorutine(LevelGenerator& g);
    static Sequence ActivateHintsCoorutine(LevelGenerator& g);
};

}  // namespace gh
