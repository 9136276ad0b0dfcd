#pragma once
// ModelledPlayer: a human player reduced to timings. It looks at what the counter shows (the order
// still to build, the tips lying there, whether the item buttons take taps) and answers with at most
// one tap: the next item of the order, a wrong item by mistake, or a tip. It has one finger: every
// tap waits a tap time after the previous one; the first tap on a new order waits a reading time
// after the order appeared; a tip is reached for a tip delay after it landed and then taps before
// the order. It buys no power-ups. Its draws come from its own seeded generator, so the game's
// random sequence is the game's alone.
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "Profile.h"

namespace gh::balance {

// What the player sees in one frame.
struct CounterView {
    double now = 0;                 // seconds of game time
    bool levelRunning = false;      // the clock runs
    bool buttonsOpen = false;       // the item buttons take taps
    std::vector<int> burger;        // the ordered burger, bottom to top (empty: none ordered)
    int layersPlaced = 0;           // layers of it on the tray
    bool burgerDone = true;         // the burger part is complete or not ordered
    std::vector<int> sidesOrdered;  // the whole side-food request
    std::vector<int> sidesLeft;     // side-food ids still to serve
    int customerKind = -1;          // who ordered (tells two equal orders apart in career)
    int unlockedIngredients = 5;    // ingredient ids 1 .. n have buttons
    int unlockedSides = 0;          // side-food ids 1 .. n have buttons
    std::vector<std::uintptr_t> tips;  // tips that can be tapped now, by a stable identity
};

struct Tap {
    enum class Kind { None, Ingredient, SideFood, Tip } kind = Kind::None;
    int id = 0;                 // ingredient id 1..14, side-food id 1..4
    std::uintptr_t tip = 0;     // for Kind::Tip
    bool mistake = false;       // the player meant another item
};

class ModelledPlayer {
public:
    ModelledPlayer(Profile profile, std::uint64_t seed);

    // The tap for this frame (Kind::None: the finger waits).
    Tap decide(const CounterView& view);

    const Profile& profile() const { return profile_; }
    int ordersSeen() const { return ordersSeen_; }

    // A time drawn around `mean` with the profile's spread.
    double jittered(double mean);

private:
    bool newOrder(const CounterView& view) const;
    Tap itemTap(const CounterView& view);
    Tap wrongItem(const CounterView& view);

    Profile profile_;
    std::mt19937_64 rng_;
    double nextTapAt_ = 0;     // the finger is free again
    double orderReadAt_ = 0;   // the current order has been read
    std::vector<int> lastBurger_;
    std::vector<int> lastSidesOrdered_;
    int lastKind_ = -2;
    bool lastOpen_ = false;
    int ordersSeen_ = 0;
    std::map<std::uintptr_t, double> tipDue_;  // tips on the counter → when the player reaches for them
};

}  // namespace gh::balance
