/*
 * Compares a career level's rules with those of the level before and treats a difference as
 * something arriving. Power-ups are the exception: they come from fixed level constants. arrivalAt
 * condenses the result into two flags and arrivalText puts it into words, so both must test the
 * same rules to agree.
 */
#include "Unlocks.h"

#include "gameplay/LevelGenerator.h"

namespace gh::balance {

namespace {
// Indexed by the number of unlocked ingredients, with a filler at 0: count 6 gives "tomato". The
// last valid count is 14, so a further ingredient needs a name here.
const char* const kIngredientNames[] = {"", "bottom bun", "top bun", "patty", "cheese", "lettuce", "tomato", "onion",
                                        "pickles", "bacon", "fried egg", "mushrooms", "avocado", "peppers", "pineapple"};
const char* const kSideNames[] = {"", "fries", "drink", "onion rings", "salad"};

std::string powerUpAt(int level) {
    if (level == LevelGenerator::kHintsLevel) return "hints";
    if (level == LevelGenerator::kFreezeTimeLevel) return "time freeze";
    if (level == LevelGenerator::kAddTimeLevel) return "add time";
    if (level == LevelGenerator::kTipMasterLevel) return "tip master";
    if (level == LevelGenerator::kHappyTimeLevel) return "happy time";
    return "";
}
}  // namespace

Arrival arrivalAt(int level) {
    Arrival a;
    // Level 1 has no level before it to compare with.
    if (level <= 1) return a;
    const auto now = LevelGenerator::careerRulesForLevel(level);
    const auto before = LevelGenerator::careerRulesForLevel(level - 1);
    a.item = now.unlockedIngredients != before.unlockedIngredients || now.unlockedSideFoods != before.unlockedSideFoods ||
             !powerUpAt(level).empty();
    a.challenge = now.maxCharacters != before.maxCharacters || now.maxIngredientsPerOrder != before.maxIngredientsPerOrder;
    return a;
}

std::string arrivalText(int level) {
    if (level <= 1) return "";
    const auto now = LevelGenerator::careerRulesForLevel(level);
    const auto before = LevelGenerator::careerRulesForLevel(level - 1);
    std::string out;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
    // Names just the newest item: a count going from 4 to 6 would report "tomato" and leave out
    // "lettuce".
    if (now.unlockedIngredients != before.unlockedIngredients) add(kIngredientNames[now.unlockedIngredients]);
    if (now.unlockedSideFoods != before.unlockedSideFoods) add(kSideNames[now.unlockedSideFoods]);
    if (!powerUpAt(level).empty()) add(powerUpAt(level));
    if (now.maxCharacters != before.maxCharacters) add("customer " + std::to_string(now.maxCharacters));
    if (now.maxIngredientsPerOrder != before.maxIngredientsPerOrder)
        add(std::to_string(now.maxIngredientsPerOrder) + " layers");
    return out;
}

}  // namespace gh::balance
