// balance: modelled players play the career levels, Time Attack and the championship on the headless
// game, and their results tell whether the level table suits them.
//
//   balance sweep --out FILE.jsonl [--profiles casual,average,quick,expert] [--worlds 1,2,3]
//                 [--levels 1-60] [--every N] [--seeds 10] [--workers N] [--table DIR] [--career-only]
//   balance report --after FILE.jsonl [--before FILE.jsonl] --md FILE.md --png FILE.png [--before-png FILE.png]
//   balance check FILE.jsonl [--quick]
//
// --table DIR lays DIR over data/Resources, so DIR/Levels/Levels.xml is played instead of the shipped
// table. "check" prints every level outside its bands and exits with 1 when there is one.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Bands.h"
#include "Progression.h"
#include "Report.h"
#include "Results.h"
#include "Sweep.h"
#include "platform/scene/Engine.h"

namespace {

using namespace gh::balance;

// Empty parts are dropped, so "1,,2" gives two parts and a trailing separator adds nothing.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, sep))
        if (!part.empty()) out.push_back(part);
    return out;
}

// Accepts single levels and ranges: "3-5,9" gives 3, 4, 5, 9. Order and duplicates stay as typed.
// On false, levels may already hold the parts before the bad one, so the caller must not use it.
bool parseLevels(const std::string& s, std::vector<int>& levels) {
    levels.clear();
    for (const std::string& part : split(s, ',')) {
        const auto dash = part.find('-');
        const int a = std::atoi(part.substr(0, dash).c_str());
        const int b = dash == std::string::npos ? a : std::atoi(part.substr(dash + 1).c_str());
        // atoi gives 0 for text that is no number, so the lower bound also rejects words, and "5-"
        // fails because its end, 0, lies below 5.
        if (a < 1 || b < a || b > 60) return false;
        for (int l = a; l <= b; ++l) levels.push_back(l);
    }
    return !levels.empty();
}

// Returns the exit code for a bad command line, so callers can write "return usage()".
int usage() {
    std::fputs(
        "usage: balance sweep --out FILE.jsonl [--profiles a,b] [--worlds 1,2,3] [--levels 1-60] [--every N]\n"
        "                     [--seeds N] [--workers N] [--table DIR] [--career-only]\n"
        "       balance report --after FILE.jsonl [--before FILE.jsonl] --md FILE.md --png FILE.png [--before-png FILE]\n"
        "       balance check FILE.jsonl [--quick]\n",
        stderr);
    return 2;
}

int sweep(const std::vector<std::string>& args) {
    SweepPlan plan;
    plan.profiles = namedProfiles();
    // The defaults cover the whole career; --levels replaces this list rather than adding to it.
    parseLevels("1-60", plan.levels);
    std::filesystem::path out, table;
    int every = 1;
    // sysconf returns -1 when it cannot tell the number of processors; the lower bound turns that
    // into one worker.
    int workers = static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // The one flag without a value, so it is handled before the check that a value follows.
        if (a == "--career-only") {
            plan.timeAttack = plan.championship = false;
            continue;
        }
        if (!hasValue) return usage();
        // Steps over the value, so the loop's own increment lands on the next flag.
        const std::string v = args[++i];
        if (a == "--out") out = v;
        else if (a == "--table") table = v;
        else if (a == "--seeds") plan.seeds = std::max(1, std::atoi(v.c_str()));
        else if (a == "--workers") workers = std::max(1, std::atoi(v.c_str()));
        else if (a == "--every") every = std::max(1, std::atoi(v.c_str()));
        else if (a == "--levels") {
            if (!parseLevels(v, plan.levels)) return usage();
        } else if (a == "--worlds") {
            // The first --worlds value replaces the plan's default worlds; without the clear it
            // would extend them.
            plan.worlds.clear();
            for (const std::string& w : split(v, ',')) plan.worlds.push_back(std::atoi(w.c_str()));
        } else if (a == "--profiles") {
            plan.profiles.clear();
            for (const std::string& name : split(v, ',')) {
                auto p = profileNamed(name);
                // An unknown name stops the sweep before any run starts, instead of leaving a
                // profile out of the results unnoticed.
                if (!p) {
                    std::fprintf(stderr, "balance: no profile named '%s'\n", name.c_str());
                    return 2;
                }
                plan.profiles.push_back(*p);
            }
        } else {
            return usage();
        }
    }
    if (out.empty()) return usage();
    // Thinning waits until all flags are read, so --every works before or after --levels. The last
    // listed level is kept as well: 1-60 with --every 10 leaves 1, 11, 21, 31, 41, 51 and 60.
    if (every > 1) {
        std::vector<int> kept;
        for (int l : plan.levels)
            if ((l - 1) % every == 0 || l == plan.levels.back()) kept.push_back(l);
        plan.levels = kept;
    }
    GameFiles files;
    files.dataDir = gh::EngineConfig::defaults().dataDir;
    files.resourcesOverlay = table;
    // The process id keeps sweeps running at the same time out of each other's user files.
    files.userDir = std::filesystem::temp_directory_path() / ("gh-balance-" + std::to_string(::getpid()));
    // On Linux /dev/shm is held in memory, so the user files written during the runs do not go to
    // disk.
    if (std::filesystem::is_directory("/dev/shm")) files.userDir = "/dev/shm/gh-balance-" + std::to_string(::getpid());
    std::filesystem::create_directories(files.userDir);
    const std::vector<RunSpec> runs = planRuns(plan);
    std::fprintf(stderr, "balance: %zu runs on %d workers\n", runs.size(), workers);
    SweepInfo info;
    const bool ok = runSweep(runs, files, workers, out, table.empty() ? "shipped" : table.string(), info);
    // The scratch folder goes whether or not the sweep succeeded; the results are written to out,
    // not here.
    std::filesystem::remove_all(files.userDir);
    std::fprintf(stderr, "balance: %d runs in %.1f s\n", info.runs, info.seconds);
    return ok ? 0 : 1;
}

// False means that the file could not be opened. An error from readResults is printed but still
// gives true, so report and check go on with what was read.
bool load(const std::filesystem::path& path, ResultFile& out) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "balance: cannot read %s\n", path.c_str());
        return false;
    }
    std::string error;
    out = readResults(in, error);
    if (!error.empty()) std::fprintf(stderr, "balance: %s: %s\n", path.c_str(), error.c_str());
    return true;
}

int report(const std::vector<std::string>& args) {
    std::filesystem::path before, after, md, png, beforePng;
    // Arguments are taken in pairs of flag and value, hence the step of 2.
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--before") before = args[i + 1];
        else if (args[i] == "--after") after = args[i + 1];
        else if (args[i] == "--md") md = args[i + 1];
        else if (args[i] == "--png") png = args[i + 1];
        else if (args[i] == "--before-png") beforePng = args[i + 1];
        else return usage();
    }
    if (after.empty() || md.empty() || png.empty()) return usage();
    ResultFile a, b;
    // The earlier results are optional: b stays empty without --before, but a named file that
    // cannot be opened ends the report.
    if (!load(after, a) || (!before.empty() && !load(before, b))) return 1;
    std::string error;
    if (!drawPlot(a, png, error)) {
        std::fprintf(stderr, "balance: %s\n", error.c_str());
        return 1;
    }
    // The second picture needs both --before, for its data, and --before-png, for its place.
    if (!before.empty() && !beforePng.empty() && !drawPlot(b, beforePng, error)) {
        std::fprintf(stderr, "balance: %s\n", error.c_str());
        return 1;
    }
    std::ofstream out(md, std::ios::trunc);
    // A null pointer tells reportMarkdown that there is nothing to compare with. The pictures are
    // passed by file name without their folder, so the text does not carry the paths given on the
    // command line.
    out << reportMarkdown(before.empty() ? nullptr : &b, a, png.filename().string(),
                          beforePng.empty() ? std::string() : beforePng.filename().string());
    return out ? 0 : 1;
}

int check(const std::vector<std::string>& args) {
    if (args.empty()) return usage();
    // Recognised only directly after the file name.
    const bool quick = args.size() > 1 && args[1] == "--quick";
    ResultFile r;
    if (!load(args[0], r)) return 1;
    std::vector<std::string> faults = checkBands(r.runs, quick ? BandStrictness::Quick : BandStrictness::Full);
    // The world locks, when the runs hold all of worlds 1 and 2: "average" opens each in one pass with
    // a few replays at most.
    constexpr int kFewReplays = 10;
    const LockReach lock = lockReach(r.runs, "average");
    // With no seeds to judge by, the world locks are skipped and add no faults.
    if (lock.seeds > 0) {
        // The test for negatives is needed because -1 stands for "never" and would otherwise pass
        // as a small count. 10 replays still pass, 11 do not.
        if (lock.replaysFor150Max < 0 || lock.replaysFor150Max > kFewReplays)
            faults.push_back("world 2 (150 stars): average needs " + std::to_string(lock.replaysFor150Max) +
                             " replays after one pass of world 1 (-1: never)");
        if (lock.replaysFor310Max < 0 || lock.replaysFor310Max > kFewReplays)
            faults.push_back("world 3 (310 stars): average needs " + std::to_string(lock.replaysFor310Max) +
                             " replays after one pass of world 2 (-1: never)");
    }
    for (const std::string& f : faults) std::printf("%s\n", f.c_str());
    // The second number includes the lock faults added above, not just those from checkBands.
    std::printf("%zu runs, %zu bands missed\n", r.runs.size(), faults.size());
    // The exit code lets a script fail on a missed band; 1 is also returned when the file cannot
    // be opened.
    return faults.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    // Drops the program name and the command, so each command sees its own arguments from index 0.
    // The argc check above guarantees that argv + 2 does not pass the end of the range.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "sweep") return sweep(args);
    if (command == "report") return report(args);
    if (command == "check") return check(args);
    return usage();
}
