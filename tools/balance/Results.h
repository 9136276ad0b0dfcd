#pragma once
// The sweep's results as JSON lines: one object a run ("kind":"run") and one closing object for the
// sweep ("kind":"sweep": how many runs, workers and wall-clock seconds).
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "LevelRun.h"

namespace gh::balance {

struct SweepInfo {
    int runs = 0;
    int workers = 0;
    double seconds = 0;
    std::string table;  // which level table was played
};

std::string toJsonLine(const RunResult& r);
std::string toJsonLine(const SweepInfo& s);

struct ResultFile {
    std::vector<RunResult> runs;
    std::optional<SweepInfo> sweep;
};
// Reads a results file; a line that is not a result is reported in `error` with its line number and
// skipped.
ResultFile readResults(std::istream& in, std::string& error);

}  // namespace gh::balance
