#pragma once
// The sweep: many runs shared out over worker processes (the engine is one per process). Each worker
// is forked before any engine exists, plays every n-th run of the list and writes its results to a
// file of its own; the parent waits for all of them and joins the files in the order of the list.
#include <filesystem>
#include <string>
#include <vector>

#include "LevelRun.h"
#include "Results.h"

namespace gh::balance {

struct SweepPlan {
    std::vector<int> worlds{1, 2, 3};
    std::vector<int> levels;                 // career levels; empty: none
    std::vector<Profile> profiles;
    int seeds = 10;
    bool timeAttack = true;
    bool championship = true;
};

std::vector<RunSpec> planRuns(const SweepPlan& plan);

// Plays the runs with `workers` processes and writes the JSON lines to `out` (the runs, then the
// sweep line). Progress goes to stderr. False when a worker failed.
bool runSweep(const std::vector<RunSpec>& runs, const GameFiles& files, int workers,
              const std::filesystem::path& out, const std::string& tableName, SweepInfo& info);

}  // namespace gh::balance
