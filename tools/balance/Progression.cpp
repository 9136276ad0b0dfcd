/*
 * Works out from career runs how many replays a profile needs to collect 150 and then 310 stars.
 * The runs become a grid of stars by world, level and seed; each seed then stands for one player,
 * whose first pass sets the best stars and whose replays draw on the grid's next seeds. Both
 * targets share that player's best stars and seed positions, so the order of the steps matters.
 */
#include "Progression.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

namespace gh::balance {

namespace {

constexpr int kLevels = 60;
constexpr int kReplayCap = 200;

// stars[world][level][seed]
using StarGrid = std::map<int, std::array<std::vector<int>, kLevels + 1>>;

// Replays until the best stars of all worlds reach `target`; each replay takes the level (of `worlds`) with the
// fewest best stars, lowest level first, and plays its next seed. Returns the replays or −1.
int replaysUntil(const StarGrid& grid, std::map<int, std::array<int, kLevels + 1>>& best,
                 std::map<int, std::array<int, kLevels + 1>>& nextSeed, const std::vector<int>& worlds, int target,
                 int seeds) {
    auto total = [&] {
        int t = 0;
        for (auto& [w, levels] : best)
            for (int l = 1; l <= kLevels; ++l) t += levels[static_cast<std::size_t>(l)];
        return t;
    };
    int replays = 0;
    while (total() < target) {
        if (replays >= kReplayCap) return -1;
        // Starting at 4 lets any level below three stars be picked, and the strict comparison
        // keeps the earliest on a tie. Nothing is picked once every level has three stars, which
        // ends in −1.
        int bw = -1, bl = -1, bs = 4;
        for (int w : worlds)
            for (int l = 1; l <= kLevels; ++l) {
                const int s = best[w][static_cast<std::size_t>(l)];
                if (s < 3 && s < bs) bw = w, bl = l, bs = s;
            }
        if (bw < 0) return -1;
        auto& seedIndex = nextSeed[bw][static_cast<std::size_t>(bl)];
        // Wraps round the seeds: with 10 seeds, seed 8 goes on to 9, 0, 1, and the tenth replay of
        // a level repeats the first pass.
        seedIndex = (seedIndex + 1) % seeds;
        const int got = grid.at(bw)[static_cast<std::size_t>(bl)][static_cast<std::size_t>(seedIndex)];
        best[bw][static_cast<std::size_t>(bl)] = std::max(bs, got);
        ++replays;
    }
    return replays;
}

// One −1 among the seeds makes the result −1, as sorting puts it in front. An even count gives the
// upper middle value: of 10, the sixth.
int median(std::vector<int> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    if (v.front() < 0) return -1;
    return v[v.size() / 2];
}
int maxOf(const std::vector<int>& v) {
    if (v.empty() || std::find(v.begin(), v.end(), -1) != v.end()) return -1;
    return *std::max_element(v.begin(), v.end());
}

}  // namespace

LockReach lockReach(const std::vector<RunResult>& runs, const char* profile) {
    LockReach out;
    StarGrid grid;
    int seeds = 0;
    for (const RunResult& r : runs)
        if (r.spec.mode == Mode::Career && r.spec.profile.name == profile)
            seeds = std::max(seeds, static_cast<int>(r.spec.seed) + 1);
    if (seeds == 0) return out;
    for (int w : {1, 2})
        for (auto& level : grid[w]) level.assign(static_cast<std::size_t>(seeds), -1);
    for (const RunResult& r : runs) {
        if (r.spec.mode != Mode::Career || r.spec.profile.name != profile) continue;
        if (r.spec.world < 1 || r.spec.world > 2 || r.spec.level < 1 || r.spec.level > kLevels) continue;
        grid[r.spec.world][static_cast<std::size_t>(r.spec.level)][r.spec.seed] = r.stars;
    }
    // Index 0 stays at −1 and is left out; any other gap returns with seeds still 0, which makes
    // the report leave out the row.
    for (int w : {1, 2})
        for (int l = 1; l <= kLevels; ++l)
            for (int s : grid[w][static_cast<std::size_t>(l)])
                if (s < 0) return out;
    out.seeds = seeds;
    std::vector<int> r150, r310;
    for (int seed = 0; seed < seeds; ++seed) {
        std::map<int, std::array<int, kLevels + 1>> best, next;
        for (int w : {1, 2})
            for (int l = 0; l <= kLevels; ++l) {
                best[w][static_cast<std::size_t>(l)] = 0;
                next[w][static_cast<std::size_t>(l)] = seed;
            }
        const auto index = static_cast<std::size_t>(seed);
        int pass1 = 0;
        for (int l = 1; l <= kLevels; ++l) pass1 += best[1][static_cast<std::size_t>(l)] = grid[1][static_cast<std::size_t>(l)][index];
        out.onePassWorld1 += pass1;
        // World 2 is still all zeros here and the total counts both worlds, so its pass must come
        // after. With 2 stars on all 60 levels (120), replays that each bring 3 reach 150 after
        // 30.
        r150.push_back(replaysUntil(grid, best, next, {1}, 150, seeds));
        int pass2 = 0;
        for (int l = 1; l <= kLevels; ++l) pass2 += best[2][static_cast<std::size_t>(l)] = grid[2][static_cast<std::size_t>(l)][index];
        out.onePassWorld2 += pass2;
        r310.push_back(replaysUntil(grid, best, next, {1, 2}, 310, seeds));
    }
    out.onePassWorld1 /= seeds;
    out.onePassWorld2 /= seeds;
    out.replaysFor150Median = median(r150);
    out.replaysFor150Max = maxOf(r150);
    out.replaysFor310Median = median(r310);
    out.replaysFor310Max = maxOf(r310);
    return out;
}

}  // namespace gh::balance
