#include "Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Bands.h"
#include "Profile.h"
#include "Progression.h"
#include "Unlocks.h"

namespace gh::balance {

namespace {

struct LevelBand {
    int first, last;
};
constexpr LevelBand kBands[] = {{1, 9}, {10, 19}, {20, 29}, {30, 39}, {40, 49}, {50, 60}};

std::string percent(double share) { return std::to_string(static_cast<int>(std::lround(share * 100))); }

std::string range(const std::vector<double>& shares) {
    if (shares.empty()) return "–";
    const auto [lo, hi] = std::minmax_element(shares.begin(), shares.end());
    if (percent(*lo) == percent(*hi)) return percent(*lo) + " %";
    return percent(*lo) + "–" + percent(*hi) + " %";
}

std::string fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

// Wins and three-star shares per profile and band of levels: the lowest and highest level share.
std::string bandTable(const ResultFile& results) {
    const StatsTable stats = levelStats(results.runs);
    std::ostringstream o;
    o << "| profile (per tap / mis-tap) | |";
    for (const LevelBand& b : kBands) o << " " << b.first << "–" << b.last << " |";
    o << "\n|---|---|";
    for (std::size_t i = 0; i < std::size(kBands); ++i) o << "---|";
    o << "\n";
    for (const Profile& p : namedProfiles()) {
        auto it = stats.find(p.name);
        if (it == stats.end()) continue;
        for (int kind = 0; kind < 2; ++kind) {
            if (kind == 0)
                o << "| " << p.name << " (" << fmt("%.1f", p.tapSeconds) << " s / " << fmt("%.0f", p.misTapRate * 100)
                  << " %) | wins |";
            else
                o << "| | 3 ★ |";
            for (const LevelBand& b : kBands) {
                std::vector<double> shares;
                for (int l = b.first; l <= b.last; ++l) {
                    auto s = it->second.find(l);
                    if (s != it->second.end()) shares.push_back(kind == 0 ? s->second.winShare() : s->second.threeStarShare());
                }
                o << " " << range(shares) << " |";
            }
            o << "\n";
        }
    }
    return o.str();
}

std::string lockTable(const ResultFile& results) {
    std::ostringstream o;
    o << "| profile | stars of one pass, world 1 | world 2 | replays to 150 (median / most) | further replays to 310 (median / most) |\n"
         "|---|---:|---:|---:|---:|\n";
    auto replays = [](int median, int most) {
        if (median < 0) return std::string("not reached");
        return std::to_string(median) + " / " + (most < 0 ? std::string("never") : std::to_string(most));
    };
    for (const Profile& p : namedProfiles()) {
        const LockReach r = lockReach(results.runs, p.name.c_str());
        if (r.seeds == 0) continue;
        o << "| " << p.name << " | " << fmt("%.1f", r.onePassWorld1) << " | " << fmt("%.1f", r.onePassWorld2) << " | "
          << replays(r.replaysFor150Median, r.replaysFor150Max) << " | "
          << replays(r.replaysFor310Median, r.replaysFor310Max) << " |\n";
    }
    return o.str();
}

std::string levelTable(const ResultFile& results) {
    const StatsTable stats = levelStats(results.runs);
    std::ostringstream o;
    o << "| level | goal | new |";
    for (const Profile& p : namedProfiles()) o << " " << p.name << " median | wins | 3 ★ |";
    o << "\n|---:|---:|---|";
    for (std::size_t i = 0; i < namedProfiles().size(); ++i) o << "---:|---:|---:|";
    o << "\n";
    for (int l = 1; l <= 60; ++l) {
        int goal = 0;
        for (const auto& [name, levels] : stats)
            if (auto s = levels.find(l); s != levels.end()) goal = s->second.goal;
        if (goal == 0) continue;
        o << "| " << l << " | " << goal << " | " << arrivalText(l) << " |";
        for (const Profile& p : namedProfiles()) {
            auto it = stats.find(p.name);
            const LevelStats* s = nullptr;
            if (it != stats.end())
                if (auto f = it->second.find(l); f != it->second.end()) s = &f->second;
            if (!s) {
                o << " | | |";
                continue;
            }
            o << " " << fmt("%.0f", s->medianScore) << " | " << percent(s->winShare()) << " | "
              << percent(s->threeStarShare()) << " |";
        }
        o << "\n";
    }
    return o.str();
}

std::string otherModes(const ResultFile& results) {
    std::ostringstream o;
    o << "| profile | Time Attack runs | median score | lowest – highest | median length (s) | championship contests | 1st / 2nd / 3rd |\n"
         "|---|---:|---:|---:|---:|---:|---:|\n";
    for (const Profile& p : namedProfiles()) {
        std::vector<int> scores;
        std::vector<double> lengths;
        int places[4] = {0, 0, 0, 0}, contests = 0;
        for (const RunResult& r : results.runs) {
            if (r.spec.profile.name != p.name) continue;
            if (r.spec.mode == Mode::TimeAttack && r.finished) {
                scores.push_back(r.score);
                lengths.push_back(r.gameSeconds);
            } else if (r.spec.mode == Mode::Championship) {
                ++contests;
                if (r.place >= 1 && r.place <= 3) ++places[r.place];
            }
        }
        if (scores.empty() && contests == 0) continue;
        std::sort(scores.begin(), scores.end());
        std::sort(lengths.begin(), lengths.end());
        o << "| " << p.name << " | " << scores.size() << " | "
          << (scores.empty() ? std::string("–") : std::to_string(scores[scores.size() / 2])) << " | "
          << (scores.empty() ? std::string("–") : std::to_string(scores.front()) + " – " + std::to_string(scores.back()))
          << " | " << (lengths.empty() ? std::string("–") : fmt("%.0f", lengths[lengths.size() / 2])) << " | " << contests
          << " | " << places[1] << " / " << places[2] << " / " << places[3] << " |\n";
    }
    return o.str();
}

struct Faults {
    int careerRuns = 0, unfinished = 0, lateScore = 0, lateScoreFlippedResult = 0, openedAfterTimeUp = 0, errors = 0;
};
Faults faultsOf(const ResultFile& results) {
    Faults f;
    for (const RunResult& r : results.runs) {
        f.errors += r.errorsLogged > 0 ? 1 : 0;
        if (r.spec.mode != Mode::Career) continue;
        ++f.careerRuns;
        if (!r.finished) ++f.unfinished;
        if (r.tapChangedScoreAfterTimeUp) ++f.lateScore;
        if (r.tapChangedScoreAfterTimeUp && !r.won && r.scoreAfterResult >= r.goal) ++f.lateScoreFlippedResult;
        if (r.buttonsOpenAfterTimeUp) ++f.openedAfterTimeUp;
    }
    return f;
}

std::string sweepLine(const ResultFile& r) {
    if (!r.sweep) return "(no sweep record)";
    return std::to_string(r.sweep->runs) + " runs on " + std::to_string(r.sweep->workers) + " worker processes in " +
           fmt("%.0f", r.sweep->seconds) + " s of wall-clock time (" + fmt("%.1f", r.sweep->seconds / 60) + " min)";
}

}  // namespace

std::string reportMarkdown(const ResultFile* before, const ResultFile& after, const std::string& plotName,
                           const std::string& beforePlotName) {
    std::ostringstream o;
    o << "# Balance of the career levels\n\n"
         "Generated by `scripts/balance` (the `balance` tool in `tools/balance/`); do not edit by hand.\n\n"
         "Modelled players play every career level of the three worlds, Time Attack and the championship on the\n"
         "headless game, in process: they read the order from the game's state and tap the real buttons. Each\n"
         "tap comes a tap time after the previous one, the first tap of a new order a reading time (0.8 s) after\n"
         "the order appeared, a share of the item taps hits a wrong item, and a tip is tapped about 1 s after it\n"
         "lands (before the next item). Every time is drawn within ±30 % of its mean. No power-ups are bought.\n\n"
         "| profile | per tap | mis-taps |\n|---|---:|---:|\n";
    for (const Profile& p : namedProfiles())
        o << "| " << p.name << " | " << fmt("%.1f", p.tapSeconds) << " s | " << fmt("%.0f", p.misTapRate * 100) << " % |\n";
    o << "\nThe bands the level table must meet (checked by `balance check` and, on a quick sweep, by the\n"
         "test suite): \"average\" wins at least 90 % of the runs of every level; \"casual\" wins at least 50 %\n"
         "up to level 30; \"quick\" gets three stars in at least 50 %; \"expert\" in at least 90 %. The worlds\n"
         "share the table, so a level's figures are over the runs of all three worlds.\n\n";
    o << "## The sweep\n\n";
    if (before) o << "- Before (the earlier table): " << sweepLine(*before) << ".\n";
    o << "- After (the shipped table): " << sweepLine(after) << ".\n\n";
    o << "![Goal and median scores per level](" << plotName << ")\n\n"
         "Top: the goal (black) and each profile's median score per level; the shaded bands are one, two and\n"
         "three stars (goal, +10 %, +30 %). Bottom: median score ÷ goal. Dashed lines: a new item (ingredient,\n"
         "side food or power-up); dotted lines: a new customer kind or taller burgers.\n\n";
    if (before) {
        o << "## Before: the earlier table\n\nShare of runs won and with three stars, lowest – highest level of each band:\n\n"
          << bandTable(*before) << "\n";
        if (!beforePlotName.empty()) o << "![The earlier table](" << beforePlotName << ")\n\n";
        const std::vector<std::string> f = checkBands(before->runs, BandStrictness::Full);
        o << f.size() << " level bands missed.\n\n";
    }
    o << "## After: the shipped table\n\n" << bandTable(after) << "\n";
    const std::vector<std::string> f = checkBands(after.runs, BandStrictness::Full);
    if (f.empty()) o << "Every level meets its bands.\n\n";
    else {
        o << f.size() << " level bands missed:\n\n";
        for (const std::string& line : f) o << "- " << line << "\n";
        o << "\n";
    }
    o << "## World locks\n\nWorld 2 opens at 150 stars, world 3 at 310 (the total of all worlds). One pass plays every\n"
         "level of a world once; a replay plays the level with the fewest stars again (its run under the next\n"
         "seed) and keeps the better result.\n\n";
    if (before) o << "Before:\n\n" << lockTable(*before) << "\nAfter:\n\n";
    o << lockTable(after) << "\n";
    o << "## Time Attack and championship\n\n";
    if (before) o << "Before:\n\n" << otherModes(*before) << "\nAfter:\n\n";
    o << otherModes(after) << "\n";
    o << "## Faults watched\n\n| | career runs | unfinished | score changed after 00:00 | of which a lost pop-up "
         "under a reached goal | item buttons open after 00:00 | runs that logged an error |\n|---|---:|---:|---:|---:|---:|---:|\n";
    auto faultRow = [&](const char* name, const ResultFile& r) {
        const Faults x = faultsOf(r);
        o << "| " << name << " | " << x.careerRuns << " | " << x.unfinished << " | " << x.lateScore << " | "
          << x.lateScoreFlippedResult << " | " << x.openedAfterTimeUp << " | " << x.errors << " |\n";
    };
    if (before) faultRow("before", *before);
    faultRow("after", after);
    o << "\n## Per level (after)\n\nMedian score, share of runs won and share with three stars (%), over all worlds and seeds.\n\n"
      << levelTable(after);
    return o.str();
}

}  // namespace gh::balance
