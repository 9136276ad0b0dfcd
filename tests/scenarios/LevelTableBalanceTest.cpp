// The level table against modelled players. A quick sweep of the balance tool (average and quick
// players, every third level of world 1, a few seeds) must keep every level inside its bands: the
// goals are data, and a goal raised past what an average player reaches, or a game change that makes
// levels slower to play, fails here with the level, the share and the median score. The player model
// and the band check the sweep relies on are tested first, on a counter simulated in the test.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Bands.h"
#include "ModelledPlayer.h"
#include "Results.h"

namespace gh::balance {
namespace {

// A counter as the player sees it: one order at a time, every correct tap places an item, a wrong
// tap empties the tray, the last item serves the order and the next one appears 1 s later.
struct FakeCounter {
    // One order takes six correct taps: ingredients 1, 3, 4, 5, 2 in exactly this sequence, and
    // side food 1 at any point before, between or after them.
    std::vector<int> burger{1, 3, 4, 5, 2};
    std::vector<int> sides{1};
    CounterView view(double now) const {
        CounterView v;
        v.now = now;
        v.levelRunning = true;
        // Only the view reports the shut time. apply() judges a tap against the order alone, so
        // holding back while the buttons are shut is up to the player model.
        v.buttonsOpen = now >= shutUntil;
        v.burger = burger;
        v.layersPlaced = placed;
        v.burgerDone = placed == static_cast<int>(burger.size());
        v.sidesOrdered = sides;
        // Once the side food is placed, sidesLeft stays empty while sidesOrdered still lists it,
        // so the player can tell what was ordered from what is missing.
        if (!sidesDone) v.sidesLeft = sides;
        v.customerKind = kind;
        v.unlockedIngredients = 6;
        v.unlockedSides = 2;
        v.tips = tips;
        return v;
    }
    // Applies a tap; true when it served the order.
    bool apply(const Tap& t, double now) {
        // A tip tap leaves the tray as it is and never counts as serving, so it can fall in the
        // middle of an order.
        if (t.kind == Tap::Kind::Tip) {
            tips.clear();
            return false;
        }
        // Checked before the burger is indexed below: with all five layers down, placed is 5 and
        // burger[5] would lie past the end. A further ingredient tap then counts as wrong.
        const bool burgerDone = placed == static_cast<int>(burger.size());
        const bool right = t.kind == Tap::Kind::Ingredient ? !burgerDone && burger[static_cast<std::size_t>(placed)] == t.id
                                                           : !sidesDone && t.id == sides.front();
        // A wrong tap costs the whole tray, side food included. After 1, 3 and the side, a tap on
        // 5 instead of 4 means all six items have to be tapped again.
        if (!right) {
            placed = 0;
            sidesDone = false;
            return false;
        }
        if (t.kind == Tap::Kind::Ingredient) ++placed;
        else sidesDone = true;
        // Either kind of item can complete the order, so the check runs after both. The next order
        // asks for the same items; the customer kind flips between 0 and 1, and the buttons open
        // again 1 s later.
        if (placed == static_cast<int>(burger.size()) && sidesDone) {
            placed = 0;
            sidesDone = false;
            kind = kind == 0 ? 1 : 0;
            shutUntil = now + 1.0;
            // Ids count up from 1, so a new tip is never mistaken for an earlier one. A tip still
            // lying there is replaced, which leaves at most one on the counter.
            tips = {static_cast<std::uintptr_t>(++tipCount)};
            return true;
        }
        return false;
    }
    int placed = 0;
    bool sidesDone = false;
    int kind = 0;
    double shutUntil = 0;
    std::vector<std::uintptr_t> tips;
    int tipCount = 0;
};

// What one simulated run produced, with times in seconds from its start. firstTap stays -1 until
// something is tapped. wrongMistakes is the part of mistakes that hit an item the order did not
// want at that moment.
struct Played {
    std::vector<double> itemTaps, tipTaps;
    double firstTap = -1;
    int served = 0, taps = 0, mistakes = 0, wrongMistakes = 0;
};

// Runs the player model against a fresh counter in steps of 1/60 s, with at most one tap per step.
// Time is simulated, so 900 s of play needs no waiting, and the seed makes a run repeatable.
Played play(const Profile& p, double seconds, std::uint64_t seed = 7) {
    FakeCounter counter;
    ModelledPlayer player(p, seed);
    Played out;
    for (double now = 0; now < seconds; now += 1.0 / 60) {
        const CounterView v = counter.view(now);
        const Tap t = player.decide(v);
        if (t.kind == Tap::Kind::None) continue;
        ++out.taps;
        if (out.firstTap < 0) out.firstTap = now;
        if (t.kind == Tap::Kind::Tip) out.tipTaps.push_back(now);
        else out.itemTaps.push_back(now);
        if (t.mistake) {
            ++out.mistakes;
            // Judged on v, the view the player decided on, because apply() below changes the
            // counter. This recomputes independently whether a tap the model flagged as a mistake
            // really missed the wanted item.
            const bool wouldBeRight = t.kind == Tap::Kind::Ingredient
                                          ? !v.burgerDone && v.burger[static_cast<std::size_t>(v.layersPlaced)] == t.id
                                          : !v.sidesLeft.empty() && t.id == v.sidesLeft.front();
            if (!wouldBeRight) ++out.wrongMistakes;
        }
        if (counter.apply(t, now)) ++out.served;
    }
    return out;
}

TEST(ModelledPlayer, ReadsTheOrderFirstAndSpacesItsTapsByItsTapTime) {
    for (const Profile& p : namedProfiles()) {
        SCOPED_TRACE(p.name);
        const Played run = play(p, 90);
        EXPECT_GE(run.firstTap, p.readSeconds * (1 - p.jitter) - 1e-9) << "the first order is read before the first tap";
        // Decisions fall on frame boundaries, so the first tap may come up to one frame after the
        // jittered reading time. The 1e-9 absorbs rounding in the summed clock.
        EXPECT_LE(run.firstTap, p.readSeconds * (1 + p.jitter) + 1.0 / 60 + 1e-9);
        std::vector<double> all = run.itemTaps;
        all.insert(all.end(), run.tipTaps.begin(), run.tipTaps.end());
        // Items and tips are tapped by the same finger, so the gap has to hold across both lists
        // merged in time order, not just within each one.
        std::sort(all.begin(), all.end());
        for (std::size_t i = 1; i < all.size(); ++i)
            EXPECT_GE(all[i] - all[i - 1], p.tapSeconds * (1 - p.jitter) - 1e-9) << "one finger: tap " << i;
        EXPECT_GT(run.served, 5);
    }
}

TEST(ModelledPlayer, FasterProfilesServeMoreOrders) {
    // Starting at 0 means the slowest profile must serve at least one order, and each later one
    // strictly more than the profile before it. This relies on namedProfiles() being ordered from
    // slow to fast.
    int before = 0;
    for (const Profile& p : namedProfiles()) {  // slow to fast
        const int served = play(p, 90).served;
        EXPECT_GT(served, before) << p.name;
        before = served;
    }
}

TEST(ModelledPlayer, MisTapsHitWrongItemsAtTheProfilesRate) {
    Profile p = *profileNamed("casual");
    p.misTapRate = 0.2;
    // The long run gathers enough item taps for the measured share to settle between 0.16 and
    // 0.24. Tip taps are left out of the divisor, as the share is taken over item taps.
    const Played run = play(p, 900);
    const double share = double(run.mistakes) / static_cast<double>(run.itemTaps.size());
    EXPECT_NEAR(share, 0.2, 0.04);
    EXPECT_EQ(run.wrongMistakes, run.mistakes) << "a mis-tap is never the item that was wanted";
    p.misTapRate = 0;
    EXPECT_EQ(play(p, 300).mistakes, 0);
}

TEST(ModelledPlayer, TapsATipOnlyAfterItsDelayAndBeforeTheNextItem) {
    Profile p = *profileNamed("average");
    FakeCounter counter;
    // The tip is there from the first frame, so its delay counts from time 0 and tipAt can be
    // compared with the profile's delay directly.
    counter.tips = {42};
    counter.shutUntil = 0;
    ModelledPlayer player(p, 3);
    double tipAt = -1;
    for (double now = 0; now < 5 && tipAt < 0; now += 1.0 / 60) {
        const Tap t = player.decide(counter.view(now));
        if (t.kind == Tap::Kind::Tip) tipAt = now;
        else if (t.kind != Tap::Kind::None) counter.apply(t, now);
    }
    ASSERT_GE(tipAt, 0) << "the tip was never tapped";
    EXPECT_GE(tipAt, p.tipDelay * (1 - p.jitter) - 1e-9);
    // The finger may have just tapped an item when the delay ends, so one more jittered tap time
    // is allowed on top of the delay.
    EXPECT_LE(tipAt, p.tipDelay * (1 + p.jitter) + p.tapSeconds * (1 + p.jitter) + 1e-9);
}

TEST(ModelledPlayer, TheSameSeedPlaysTheSameRun) {
    const Profile p = *profileNamed("quick");
    EXPECT_EQ(play(p, 60, 11).itemTaps, play(p, 60, 11).itemTaps);
    EXPECT_NE(play(p, 60, 11).itemTaps, play(p, 60, 12).itemTaps);
}

// ---- the band check ----

RunResult career(const char* profile, int level, int goal, int score, std::uint64_t seed) {
    // Builds a finished career run by hand, so that the band check can be tested on chosen scores
    // without playing the game.
    RunResult r;
    r.spec.mode = Mode::Career;
    r.spec.profile.name = profile;
    r.spec.level = level;
    r.spec.seed = seed;
    r.finished = true;
    r.goal = goal;
    r.score = score;
    r.won = score >= goal;
    // Integer arithmetic with strict limits. With goal 100, a score of 99 loses, 100 to 110 gives
    // one star, 111 to 130 two, and 131 is the first score worth three.
    r.stars = !r.won ? 0 : score > goal + goal * 30 / 100 ? 3 : score > goal + goal * 10 / 100 ? 2 : 1;
    return r;
}

TEST(BalanceBands, NameEveryLevelAndProfileOutsideItsBand) {
    struct Case {
        const char* what;
        const char* profile;
        int level;
        std::vector<int> scores;  // goal 100
        BandStrictness strictness;
        bool fails;
    };
    // The cases sit close to both sides of a limit. Casual at level 30 wins two of four (100 and
    // 101) and passes, while at level 12 one win of four fails. Expert passes with nine three-star
    // runs of ten and fails with eight, because 130 is one point short of three stars.
    const std::vector<Case> cases = {
        {"average wins all", "average", 10, {120, 130, 110, 105, 140, 101, 150, 100, 125, 111}, BandStrictness::Full, false},
        {"average wins 8 of 10", "average", 10, {120, 130, 99, 105, 140, 101, 150, 90, 125, 111}, BandStrictness::Full, true},
        {"quick sweep forgives one", "average", 10, {120, 99, 105}, BandStrictness::Quick, false},
        {"quick sweep, two short", "average", 10, {99, 98, 105}, BandStrictness::Quick, true},
        {"casual half won to level 30", "casual", 30, {100, 99, 101, 80}, BandStrictness::Full, false},
        {"casual below half", "casual", 12, {100, 99, 98, 80}, BandStrictness::Full, true},
        {"casual after level 30 is free", "casual", 31, {10, 20, 30, 40}, BandStrictness::Full, false},
        {"quick three stars in half", "quick", 60, {131, 140, 129, 100}, BandStrictness::Full, false},
        {"quick wins without three stars", "quick", 60, {130, 125, 129, 131}, BandStrictness::Full, true},
        {"expert three stars nearly always", "expert", 1, {131, 131, 131, 131, 131, 131, 131, 131, 131, 130}, BandStrictness::Full, false},
        {"expert misses two of ten", "expert", 1, {131, 131, 131, 131, 131, 131, 131, 131, 130, 130}, BandStrictness::Full, true},
    };
    for (const Case& c : cases) {
        std::vector<RunResult> runs;
        for (std::size_t i = 0; i < c.scores.size(); ++i) runs.push_back(career(c.profile, c.level, 100, c.scores[i], i));
        const auto faults = checkBands(runs, c.strictness);
        EXPECT_EQ(!faults.empty(), c.fails) << c.what;
        if (!faults.empty()) {
            // The fault text must name the level and the profile, since that text is all the sweep
            // test below prints when a band is broken.
            EXPECT_NE(faults[0].find("level " + std::to_string(c.level)), std::string::npos) << faults[0];
            EXPECT_NE(faults[0].find(c.profile), std::string::npos) << faults[0];
        }
    }
}

// ---- the shipped table ----

TEST(LevelTableBalance, AQuickSweepKeepsEveryLevelInsideItsBands) {
    // The process id in the name keeps test processes running at the same time from writing to one
    // another's result file.
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("gh-balance-test-" + std::to_string(::getpid()) + ".jsonl");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child becomes the balance tool. _exit is reached only if execl fails, and it ends the
    // child without running the exit handlers or flushing the buffers copied from the test
    // process. Status 127 then fails the parent's check.
    if (pid == 0) {
        ::execl(GH_BALANCE_BINARY, GH_BALANCE_BINARY, "sweep", "--out", out.c_str(), "--profiles", "average,quick",
                "--worlds", "1", "--every", "3", "--seeds", "3", "--workers", "2", "--career-only",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED comes first; a tool killed
    // by a signal fails here too.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the sweep failed";
    std::ifstream in(out);
    std::string error;
    const ResultFile results = readResults(in, error);
    // Removed before the checks below, because a failing ASSERT returns from the test at once and
    // would leave the file behind.
    std::filesystem::remove(out);
    EXPECT_EQ(error, "");
    // Two profiles, 21 levels and 3 seeds make 126 runs. An incomplete result file stops the test
    // here instead of being judged on fewer runs.
    ASSERT_EQ(results.runs.size(), 2u * 21u * 3u);
    for (const RunResult& r : results.runs) {
        EXPECT_TRUE(r.finished) << "level " << r.spec.level << " never showed its result";
        EXPECT_EQ(r.errorsLogged, 0) << "level " << r.spec.level << " logged an error";
    }
    // With three seeds per level and profile, the quick bands forgive an average player one lost
    // run but not two, as the cases above show. Each fault becomes a failure of its own, so one
    // sweep reports all of them.
    for (const std::string& fault : checkBands(results.runs, BandStrictness::Quick)) ADD_FAILURE() << fault;
}

}  // namespace
}  // namespace gh::balance
