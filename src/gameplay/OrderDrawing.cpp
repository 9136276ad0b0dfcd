/*
 * Turns a level's limits and a stream of random draws into one customer order, and picks the next
 * customer's kind and look. drawOrder settles the counts first, then leaves the layers to
 * drawBurger and the side foods to drawSideFoods; drawExcluding is the redraw loop shared by the
 * choices that must not repeat. No order history is kept here: the caller passes the previous
 * burger count, kind or look back in.
 */
#include "gameplay/OrderDrawing.h"

#include <algorithm>

#include "platform/core/Random.h"

namespace gh::orders {

namespace {

class GameRandom final : public Draws {
public:
    int range(int a, int b) override { return gh::random().range(a, b); }
};

// The consequence is joined straight onto the limit, so it must start with a space and the noun
// being counted: "... 12 is more than the 10 layer slots; burgers keep to 10".
std::string clampFault(const std::string& what, int value, int limit, const std::string& consequence) {
    return "LevelGenerator: " + what + " " + std::to_string(value) + " is more than the " + std::to_string(limit) +
           consequence;
}

}  // namespace

Draws& gameRandom() {
    static GameRandom source;
    return source;
}

int drawExcluding(Draws& draws, int a, int b, std::initializer_list<int> excluded, const char* what,
                  std::vector<std::string>& faults) {
    // A copy, because relaxing shortens it. The order of the exclusions is their priority: the
    // last one is given up first.
    std::vector<int> rule(excluded);
    auto allowed = [&rule](int v) { return std::find(rule.begin(), rule.end(), v) == rule.end(); };
    // An empty range yields its lower end (the random source does not draw then).
    auto hasCandidate = [&] {
        // The max makes an empty range such as [3, 3) test the value 3, which is what the draw
        // would return.
        for (int v = a; v < std::max(b, a + 1); ++v)
            if (allowed(v)) return true;
        return false;
    };
    if (!hasCandidate()) {
        faults.push_back("LevelGenerator: no " + std::string(what) + " in [" + std::to_string(a) + ", " +
                         std::to_string(b) + ") passes the repeat rule; the level's limits are out of range, so the " +
                         "rule is relaxed for this draw");
        while (!rule.empty() && !hasCandidate()) rule.pop_back();
    }
    // A value must be possible by now, or this loop would not end. Each rejected value uses up one
    // more draw, so the number of draws varies.
    int v = draws.range(a, b);
    while (!allowed(v)) v = draws.range(a, b);
    return v;
}

int drawCustomerKind(Draws& draws, int kinds, int lastKind, std::vector<std::string>& faults) {
    return drawExcluding(draws, 0, kinds, {lastKind}, "customer kind", faults);
}

int drawLook(Draws& draws, int kind, int lastLook, std::vector<std::string>& faults) {
    // Kind 2 draws from [6, 9). A last look of another kind lies outside that range and excludes
    // nothing.
    return drawExcluding(draws, 3 * kind, 3 * kind + 3, {lastLook}, "look variant", faults);
}

Burger drawBurger(int maxLayers, int unlockedIngredients, Draws& draws) {
    Burger burger;
    if (maxLayers > kLayerSlots) {
        burger.faults.push_back(clampFault("maxNumberOfIngredientsPerOrder", maxLayers, kLayerSlots,
                                           " layer slots; burgers keep to " + std::to_string(kLayerSlots)));
        maxLayers = kLayerSlots;
    }
    if (unlockedIngredients > kIngredients) {
        burger.faults.push_back(
            clampFault("numberOfUnlockedIngredients", unlockedIngredients, kIngredients,
                       " ingredient buttons; burgers keep to ids 1.." + std::to_string(kIngredients)));
        unlockedIngredients = kIngredients;
    }
    // A limit of 5 gives 3 to 5 layers; a limit below 3 leaves the range empty and gives 3.
    const int n = draws.range(3, maxLayers + 1);
    int below = kBottomBun;
    for (int p = 0; p < n; ++p) {
        int id;
        // With n = 3 the single filling already falls under the top-bun rule. As `below` stands
        // last in the exclusions, it is dropped first: with 3 unlocked ingredients and a 3 below,
        // [3, 4) offers only 3, so the layer repeats rather than becoming a bun.
        if (p == 0)
            id = kBottomBun;
        else if (p == n - 1)
            id = kTopBun;
        else if (p == n - 2)
            id = drawExcluding(draws, 3, unlockedIngredients + 1, {kTopBun, below}, "layer under the top bun",
                               burger.faults);
        else
            id = drawExcluding(draws, 1, unlockedIngredients + 1, {kTopBun, below}, "burger layer", burger.faults);
        if (p != n - 1) below = id;
        burger.layers.push_back(id);
    }
    return burger;
}

SideFoods drawSideFoods(std::vector<int> candidates, int count, Draws& draws) {
    SideFoods sides;
    for (int k = 0; k < count && !candidates.empty(); ++k) {
        const int size = static_cast<int>(candidates.size());
        // The clamp keeps the index inside the list whatever the source returns. From {1, 2, 3},
        // two draws of 1 order 2 and then 3, and leave {1}.
        const int index = std::clamp(draws.range(0, size), 0, size - 1);
        sides.ordered.push_back(candidates[static_cast<size_t>(index)]);
        candidates.erase(candidates.begin() + index);
    }
    sides.remaining = std::move(candidates);
    return sides;
}

Order drawOrder(const OrderRules& rules, Draws& draws) {
    Order order;
    if (rules.maxSideFoods >= 1 && rules.maxSideFoods <= kSideFoods)
        order.sideFoodCount = draws.range(0, rules.maxSideFoods + 1);
    // The side-food draw has been consumed by now even though a first order discards it, so the
    // later draws keep their place in the stream.
    if (rules.firstOrder) {
        order.sideFoodCount = 0;
        order.burgerCount = 1;
    } else if (order.sideFoodCount == 0) {
        order.burgerCount = 1;
    } else {
        order.burgerCount = draws.range(0, 2);
    }
    // Never two orders in a row without a burger.
    if (order.burgerCount == 0 && rules.lastBurgerCount == 0) order.burgerCount = 1;
    // Stored after the correction above, so the next order compares with what was really asked
    // for.
    order.lastBurgerCount = order.burgerCount;
    if (order.burgerCount == 1) {
        Burger burger = drawBurger(rules.maxLayers, rules.unlockedIngredients, draws);
        order.burger = std::move(burger.layers);
        order.faults = std::move(burger.faults);
    }
    if (order.sideFoodCount > 0) {
        std::vector<int> candidates;
        for (int id = 1; id <= rules.maxSideFoods; ++id) candidates.push_back(id);
        order.sideFoods = drawSideFoods(std::move(candidates), order.sideFoodCount, draws).ordered;
    }
    return order;
}

}  // namespace gh::orders
