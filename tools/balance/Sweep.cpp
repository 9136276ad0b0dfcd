/*
 * Builds the list of runs and plays it in forked worker processes. A run's position in the list
 * decides which worker plays it, goes in front of its result in the part file, and puts that line
 * back in place when the parent joins the parts. The sweep record comes last, since it holds the
 * number of joined lines and the time taken.
 */
#include "Sweep.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace gh::balance {

// Time Attack and championship runs use world 1 and level 0 and come once per profile and seed.
// One profile with 3 worlds, 60 levels and 10 seeds gives 1800 career runs and, with both modes
// on, 20 more.
std::vector<RunSpec> planRuns(const SweepPlan& plan) {
    std::vector<RunSpec> runs;
    for (const Profile& p : plan.profiles) {
        for (int world : plan.worlds)
            for (int level : plan.levels)
                for (int s = 0; s < plan.seeds; ++s) runs.push_back({Mode::Career, world, level, p, static_cast<std::uint64_t>(s)});
        for (int s = 0; s < plan.seeds; ++s) {
            if (plan.timeAttack) runs.push_back({Mode::TimeAttack, 1, 0, p, static_cast<std::uint64_t>(s)});
            if (plan.championship) runs.push_back({Mode::Championship, 1, 0, p, static_cast<std::uint64_t>(s)});
        }
    }
    return runs;
}

namespace {

std::filesystem::path partFile(const std::filesystem::path& out, int worker) {
    return out.string() + ".part" + std::to_string(worker);
}

// A worker's life: its share of the runs, each result a line as soon as it is known.
int workerMain(const std::vector<RunSpec>& runs, const GameFiles& files, int worker, int workers,
               const std::filesystem::path& out) {
    std::ofstream part(partFile(out, worker), std::ios::trunc);
    GameFiles mine = files;
    mine.userDir = files.userDir / ("worker" + std::to_string(worker));
    std::filesystem::create_directories(mine.userDir);
    // With 4 workers, worker 1 plays runs 1, 5, 9 and so on, so no two workers share a run.
    for (std::size_t i = static_cast<std::size_t>(worker); i < runs.size(); i += static_cast<std::size_t>(workers)) {
        const RunResult r = runLevel(runs[i], mine);
        part << i << ' ' << toJsonLine(r) << '\n' << std::flush;
    }
    return part ? 0 : 1;
}

}  // namespace

bool runSweep(const std::vector<RunSpec>& runs, const GameFiles& files, int workers,
              const std::filesystem::path& out, const std::string& tableName, SweepInfo& info) {
    const auto began = std::chrono::steady_clock::now();
    workers = std::max(1, std::min<int>(workers, static_cast<int>(runs.size())));
    // Text left in these buffers would be copied into each child by fork and could be printed
    // twice.
    std::cout.flush();
    std::cerr.flush();
    std::vector<pid_t> children;
    for (int w = 0; w < workers; ++w) {
        const pid_t pid = ::fork();
        // _exit ends the child without running the exit handlers and static destructors inherited
        // from the parent.
        if (pid == 0) ::_exit(workerMain(runs, files, w, workers, out));
        if (pid < 0) {
            std::perror("balance: fork");
            return false;
        }
        children.push_back(pid);
    }
    bool ok = true;
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A worker killed by a signal counts as failed too, but the loop still waits for the rest,
        // and the join keeps the lines it had flushed.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    }
    // Join the parts in the order of the run list.
    std::vector<std::string> lines(runs.size());
    for (int w = 0; w < workers; ++w) {
        std::ifstream part(partFile(out, w));
        std::string line;
        while (std::getline(part, line)) {
            const auto space = line.find(' ');
            if (space == std::string::npos) continue;
            const std::size_t index = std::stoul(line.substr(0, space));
            if (index < lines.size()) lines[index] = line.substr(space + 1);
        }
        std::filesystem::remove(partFile(out, w));
    }
    info.runs = 0;
    std::ofstream file(out, std::ios::trunc);
    for (const std::string& l : lines)
        if (!l.empty()) {
            file << l << '\n';
            ++info.runs;
        }
    info.workers = workers;
    info.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    info.table = tableName;
    file << toJsonLine(info) << '\n';
    // Runs without a line fail the sweep, though the results at hand have already been written.
    if (info.runs != static_cast<int>(runs.size())) {
        std::cerr << "balance: " << runs.size() - static_cast<std::size_t>(info.runs) << " runs gave no result\n";
        ok = false;
    }
    return ok && static_cast<bool>(file);
}

}  // namespace gh::balance
