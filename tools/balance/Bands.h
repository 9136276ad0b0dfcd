#pragma once
// What the level table must give each modelled player, level by level, and the check of a sweep's
// results against it. The bands (share of runs won, share with three stars):
//   average wins ≥ 90 % of runs on every level
//   casual wins ≥ 50 % of runs on levels 1–30
//   quick gets three stars in ≥ 50 % of runs on every level
//   expert gets three stars in ≥ 90 % of runs on every level
// The worlds share the table, so a level's runs of every world count together.
#include <map>
#include <string>
#include <vector>

#include "LevelRun.h"

namespace gh::balance {

struct Band {
    const char* profile;
    int firstLevel, lastLevel;
    bool threeStars;   // false: share won
    double atLeast;    // share of runs
};
const std::vector<Band>& levelBands();

// How the shares of a level are read. Full: as the bands say. Quick: for a sweep of a few seeds,
// one run of each level and profile may fall short (a share of 3 of 4 is not a failure of a 90 %
// band), so a level only fails when more runs than that miss.
enum class BandStrictness { Full, Quick };

// One line per level and band that the results miss; empty when all hold. Only career runs count.
std::vector<std::string> checkBands(const std::vector<RunResult>& runs, BandStrictness strictness);

// Per profile and level: the career runs of all worlds.
struct LevelStats {
    int runs = 0, wins = 0, threeStars = 0, starSum = 0;
    int goal = 0;
    double medianScore = 0, lowScore = 0;  // median and 10th percentile
    double winShare() const { return runs ? double(wins) / runs : 0; }
    double threeStarShare() const { return runs ? double(threeStars) / runs : 0; }
};
using StatsTable = std::map<std::string, std::map<int, LevelStats>>;  // profile → level → stats
StatsTable levelStats(const std::vector<RunResult>& runs);

}  // namespace gh::balance
