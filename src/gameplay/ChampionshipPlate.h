#pragma once
// The championship: one free burger built on a plate (bottom bun first, at most ten layers closed by
// the top bun, side foods once each), undone item by item, submitted to the judges; then the drawn
// place, the leaderboard, the prize and the contest's cool-down.
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Sprite.h"

namespace gh {

class GameObject;
class LevelGenerator;

struct ChampionshipPlate {
    static void championshipIngredient(LevelGenerator& g, int id);
    static void championshipSideFood(LevelGenerator& g, int slot);
    static void UndoMeal(LevelGenerator& g);
    static Sequence UndoMealCoorutine(LevelGenerator& g);
    static void SubmitMeal(LevelGenerator& g);
    static int championshipPlace(float r, bool videoWatched);
    static int championshipPrize(int place);
    static void GenerateLeaderBoardFood(LevelGenerator& g, bool videoWatched);
    static void copyPlayersPlate(LevelGenerator& g, int place);
    static void fillRivalBurger(LevelGenerator& g, int place, int height, int sideFoods);
    static Sequence WaitForJudges(LevelGenerator& g);
    static void CloseWatchVideoReview(LevelGenerator& g);
};

}  // namespace gh
