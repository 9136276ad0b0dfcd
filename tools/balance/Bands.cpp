/*
 * Condenses career runs into statistics per profile and level, then holds them against a fixed
 * list of minimum shares. checkBands calls levelStats on the raw runs and walks the bands, so a
 * profile can be judged by more than one band. Levels without runs produce no fault, which lets a
 * partial sweep be checked.
 */
#include "Bands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gh::balance {

const std::vector<Band>& levelBands() {
    static const std::vector<Band> bands{
        {"average", 1, 60, false, 0.90},
        {"casual", 1, 30, false, 0.50},
        {"quick", 1, 60, true, 0.50},
        {"expert", 1, 60, true, 0.90},
    };
    return bands;
}

namespace {
// Interpolates between the two nearest sorted values, on its own copy. For {10, 20, 30, 40} and q
// 0.5, at is 1.5, so the result is 20 + 0.5 * 10 = 25. No values give 0.
double quantile(std::vector<int> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    const auto hi = std::min(v.size() - 1, lo + 1);
    return v[lo] + (at - static_cast<double>(lo)) * (v[hi] - v[lo]);
}
}  // namespace

StatsTable levelStats(const std::vector<RunResult>& runs) {
    StatsTable table;
    std::map<std::string, std::map<int, std::vector<int>>> scores;
    for (const RunResult& r : runs) {
        if (r.spec.mode != Mode::Career) continue;
        LevelStats& s = table[r.spec.profile.name][r.spec.level];
        ++s.runs;
        s.goal = r.goal;
        if (r.won) ++s.wins;
        if (r.stars == 3) ++s.threeStars;
        s.starSum += r.stars;
        scores[r.spec.profile.name][r.spec.level].push_back(r.score);
    }
    // Quantiles need every score of a level, hence a second pass once the runs are sorted into
    // groups.
    for (auto& [profile, levels] : table)
        for (auto& [level, s] : levels) {
            s.medianScore = quantile(scores[profile][level], 0.5);
            s.lowScore = quantile(scores[profile][level], 0.1);
        }
    return table;
}

std::vector<std::string> checkBands(const std::vector<RunResult>& runs, BandStrictness strictness) {
    std::vector<std::string> faults;
    const StatsTable table = levelStats(runs);
    for (const Band& band : levelBands()) {
        auto p = table.find(band.profile);
        if (p == table.end()) continue;
        for (const auto& [level, s] : p->second) {
            if (level < band.firstLevel || level > band.lastLevel || s.runs == 0) continue;
            const int hits = band.threeStars ? s.threeStars : s.wins;
            // Rounds up to whole runs: 0.90 of 4 runs is 3.6, so 4 are needed, and Quick accepts
            // 3. The 1e-9 keeps a product that lands a hair above a whole number from asking for
            // one more run.
            const int needed = static_cast<int>(std::ceil(band.atLeast * s.runs - 1e-9));
            const int allowed = strictness == BandStrictness::Quick ? std::max(0, needed - 1) : needed;
            if (hits >= allowed) continue;
            char line[200];
            std::snprintf(line, sizeof line, "level %d: %s %s in %d of %d runs (at least %.0f %% wanted), goal %d, median score %.0f",
                          level, band.profile, band.threeStars ? "three stars" : "wins", hits, s.runs,
                          band.atLeast * 100, s.goal, s.medianScore);
            faults.emplace_back(line);
        }
    }
    return faults;
}

}  // namespace gh::balance
