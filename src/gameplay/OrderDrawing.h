#pragma once
// Order drawing: what a customer orders, as a pure function of the level's rules and a stream of
// random draws. The level controller feeds it the game's random source and puts the result on the
// order panel; a test feeds it a table of draws.
//
// A draw is `range(a, b)`: an int in [a, b), or a itself when the range is empty (the game's random
// source consumes nothing then). The draws are consumed in this order:
//   side-food count   [0, maxSideFoods + 1) when 1 <= maxSideFoods <= 4 (else none: no side foods)
//   burger count      [0, 2) unless the order is the level's first or has no side foods (then 1)
//   burger height     [3, maxLayers + 1), then one draw per filling layer (bottom to top)
//   side foods        an index into the side foods not yet drawn, one per side food
// Data faults (limits out of range) do not stop the drawing: they are listed in `faults`, for the
// caller's log, and the rule that cannot be met is relaxed for that draw.
#include <initializer_list>
#include <string>
#include <vector>

namespace gh::orders {

class Draws {
public:
    virtual ~Draws() = default;
    virtual int range(int a, int b) = 0;
};

// The game's random source.
Draws& gameRandom();

inline constexpr int kBottomBun = 1;
inline constexpr int kTopBun = 2;
inline constexpr int kIngredients = 14;
inline constexpr int kLayerSlots = 10;
inline constexpr int kSideFoods = 4;

struct OrderRules {
    int maxSideFoods = 0;         // side-food ids 1 .. n may be ordered (0..4)
    int maxLayers = 0;            // most layers a burger may have (3..10)
    int unlockedIngredients = 0;  // ingredient ids 1 .. n may be ordered (5..14)
    bool firstOrder = false;      // the level's first order: a burger alone
    int lastBurgerCount = -1;     // burger count of the previous order (0, 1; -1 none yet)
};

struct Burger {
    std::vector<int> layers;  // ingredient ids, bottom to top
    std::vector<std::string> faults;
};

struct SideFoods {
    std::vector<int> ordered;    // side-food ids in drawing order
    std::vector<int> remaining;  // candidates not drawn
};

struct Order {
    int sideFoodCount = 0;     // side foods asked for (the drawn count)
    int burgerCount = 0;       // 1: the order has a burger
    int lastBurgerCount = -1;  // the burger-count memory for the next order
    std::vector<int> burger;   // layers, bottom to top (empty without a burger)
    std::vector<int> sideFoods;
    std::vector<std::string> faults;
    bool operator==(const Order&) const = default;
};

// A draw in [a, b) that is not one of `excluded`, drawing again while it is; when the range has no
// such value the exclusions are dropped from the last one on until one is possible (listed in
// `faults`), so that a data fault cannot hang the game.
int drawExcluding(Draws& draws, int a, int b, std::initializer_list<int> excluded, const char* what,
                  std::vector<std::string>& faults);

// The kind of the next customer, 0 .. kinds − 1, never `lastKind` again when another is possible.
int drawCustomerKind(Draws& draws, int kinds, int lastKind, std::vector<std::string>& faults);

// The look variant of customer kind `kind` (3k .. 3k + 2), never `lastLook` again.
int drawLook(Draws& draws, int kind, int lastLook, std::vector<std::string>& faults);

// A burger: bottom bun, fillings that never repeat the layer below nor use the top bun (the one
// under the top bun is no bun at all), top bun.
Burger drawBurger(int maxLayers, int unlockedIngredients, Draws& draws);

// `count` distinct side foods out of `candidates` (fewer when they run out).
SideFoods drawSideFoods(std::vector<int> candidates, int count, Draws& draws);

// A whole order.
Order drawOrder(const OrderRules& rules, Draws& draws);

}  // namespace gh::orders
