#pragma once
// A modelled player's way through the worlds: one pass over a world's 60 levels, then replays of
// the levels with the fewest stars until a world lock's star total is reached. The replays of a
// level are the same player's runs of that level under the next seeds.
#include <vector>

#include "LevelRun.h"

namespace gh::balance {

struct LockReach {
    int seeds = 0;                 // passes looked at (one per seed)
    double onePassWorld1 = 0;      // mean stars of one pass of world 1
    double onePassWorld2 = 0;
    int replaysFor150Median = -1;  // replays after the pass of world 1 until 150 stars (-1: never)
    int replaysFor150Max = -1;
    int replaysFor310Median = -1;  // further replays after the pass of world 2 until 310
    int replaysFor310Max = -1;
};

// Null fields (−1) when the runs do not hold every level of worlds 1 and 2 for the profile.
LockReach lockReach(const std::vector<RunResult>& runs, const char* profile);

}  // namespace gh::balance
