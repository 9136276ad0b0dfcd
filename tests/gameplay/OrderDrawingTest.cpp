// The order drawing as a pure function: a table of level rules and random draws, and the order
// they make. The draws are scripted: each must fall in the range asked for and every one must be
// used, so a change in what is drawn, in which order or from which range shows up here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/OrderDrawing.h"

namespace gh::orders {
namespace {

using Ints = std::vector<int>;

// Hands out the scripted values in turn. An empty range yields its lower end without using a value,
// as the game's random source does.
class ScriptedDraws final : public Draws {
public:
    explicit ScriptedDraws(Ints values) : values_(std::move(values)) {}
    int range(int a, int b) override {
        if (b <= a) return a;
        if (next_ >= values_.size()) {
            ADD_FAILURE() << "a draw in [" << a << ", " << b << ") after the script ran out";
            return a;
        }
        const int v = values_[next_++];
        EXPECT_TRUE(v >= a && v < b) << "scripted " << v << " for a draw in [" << a << ", " << b << ")";
        return v;
    }
    size_t left() const { return values_.size() - next_; }

private:
    Ints values_;
    size_t next_ = 0;
};

TEST(OrderDrawing, RulesAndDrawsMakeTheOrder) {
    struct Case {
        const char* what;
        OrderRules rules;
        Ints draws;
        int sideFoodCount, burgerCount;
        Ints burger, sideFoods;
        size_t faults;
    } cases[] = {
        {"the first order is a burger alone, whatever the side-food count drew",
         {2, 5, 5, true, -1},
         {1, 3, 4},
         0,
         1,
         {1, 4, 2},
         {},
         0},
        {"a burger and two side foods drawn from the ones left",
         {4, 5, 5, false, 1},
         {2, 1, 3, 3, 1, 2},
         2,
         1,
         {1, 3, 2},
         {2, 4},
         0},
        {"side foods only", {4, 5, 5, false, 1}, {2, 0, 2, 0}, 2, 0, {}, {3, 1}, 0},
        {"never two orders without a burger in a row", {4, 5, 5, false, 0}, {1, 0, 3, 5, 0}, 1, 1, {1, 5, 2}, {1}, 0},
        {"no side foods unlocked: no count is drawn, the burger is certain",
         {0, 5, 5, false, 1},
         {3, 4},
         0,
         1,
         {1, 4, 2},
         {},
         0},
        {"more side foods than slots: none are ordered", {5, 5, 5, false, 1}, {3, 4}, 0, 1, {1, 4, 2}, {}, 0},
        {"a filling never repeats the layer below nor is the top bun; the last one is no bun",
         {0, 5, 5, false, 1},
         {5, 1, 2, 3, 3, 4, 4, 5},
         0,
         1,
         {1, 3, 4, 5, 2},
         {},
         0},
        {"limits above the slots are clamped and reported",
         {0, 12, 20, false, 1},
         {10, 14, 13, 12, 11, 10, 9, 8, 7},
         0,
         1,
         {1, 14, 13, 12, 11, 10, 9, 8, 7, 2},
         {},
         2},
        {"no layer under the top bun passes the repeat rule: it is relaxed and reported",
         {0, 4, 3, false, 1},
         {4, 3, 3},
         0,
         1,
         {1, 3, 3, 2},
         {},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDraws draws(c.draws);
        const Order order = drawOrder(c.rules, draws);
        EXPECT_EQ(order.sideFoodCount, c.sideFoodCount);
        EXPECT_EQ(order.burgerCount, c.burgerCount);
        EXPECT_EQ(order.lastBurgerCount, c.burgerCount);
        EXPECT_EQ(order.burger, c.burger);
        EXPECT_EQ(order.sideFoods, c.sideFoods);
        EXPECT_EQ(order.faults.size(), c.faults);
        EXPECT_EQ(draws.left(), 0u) << "the order used fewer draws than scripted";
    }
}

TEST(OrderDrawing, SideFoodsAreDistinctAndLeaveTheRestAsCandidates) {
    ScriptedDraws draws({3, 0, 1});
    const SideFoods sides = drawSideFoods({1, 2, 3, 4}, 3, draws);
    EXPECT_EQ(sides.ordered, (Ints{4, 1, 3}));
    EXPECT_EQ(sides.remaining, (Ints{2}));
    ScriptedDraws more({0});
    EXPECT_EQ(drawSideFoods({2}, 3, more).ordered, (Ints{2})) << "fewer when the candidates run out";
}

TEST(OrderDrawing, CustomersAndLooksNeverComeTwiceInARow) {
    std::vector<std::string> faults;
    ScriptedDraws kinds({1, 1, 2});
    EXPECT_EQ(drawCustomerKind(kinds, 3, 1, faults), 2);
    EXPECT_EQ(kinds.left(), 0u);
    ScriptedDraws looks({7, 6});
    EXPECT_EQ(drawLook(looks, 2, 7, faults), 6) << "kind 2 wears looks 6..8";
    EXPECT_TRUE(faults.empty());

    // A single kind cannot avoid itself: the rule gives way, with a report, instead of hanging.
    ScriptedDraws lone({0});
    EXPECT_EQ(drawCustomerKind(lone, 1, 0, faults), 0);
    EXPECT_EQ(faults.size(), 1u);
}

}  // namespace
}  // namespace gh::orders
