#pragma once
// The level's set-up, run by the level controller (LevelGenerator) when its scene object is created
// (Awake: the selected world's pictures, the first-level tutorial) and when the scene starts (Start:
// the mode's and the career level's rules, the goal and unlock pop-ups, the unlocked item slots and
// power-ups, the scene references the controller keeps).
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Sprite.h"

namespace gh {

class GameObject;
class LevelGenerator;

struct LevelSetUp {
    static void Awake(LevelGenerator& g);
    static void Start(LevelGenerator& g);
    // The selected world's pictures on the restaurant (false: no such world).
    static bool DressWorld(LevelGenerator& g, int world);
    static void ApplyModeRules(LevelGenerator& g);
    static void ShowCoinsOnStart(LevelGenerator& g);
    static void FindUnlockPopUpParts(LevelGenerator& g);
    static void SetGoalPopUp(LevelGenerator& g);
    // The restaurant's top sign names what is played: "LEVEL 5", "TIME ATTACK" or "CHAMPIONSHIP"
    // (the level clock hangs under the sign, clear of it).
    static void NameTopSign();
    static void SetUnlockMessage(LevelGenerator& g, const std::string& title, const std::string& message,
                                 const Sprite& image);
    static void UnlockItemSlots(LevelGenerator& g);
    static void UnlockPowerUps(LevelGenerator& g);
};

}  // namespace gh
