// The soak: the whole game on the shipped data, played at random through the driver's commands for
// a number of game minutes: taps on what a finger could tap, the Back key, pause and resume, scene
// loads and level starts (the taps start levels as a player would). Between commands, at least once a
// game second, it checks what must always hold:
//   - coins are never below 0;
//   - at most four tips lie on the counter;
//   - the level clock is within 0..the level's length;
//   - never more than 30 game seconds with nothing tappable, no level clock running, no scene change
//     and no pending removal of the fake-loading overlay;
//   - no error line in the log.
// Every command goes to a log first. A failing run (a broken invariant, a crash, a sanitizer report)
// is replayed in fresh processes with ever shorter logs until no command can go without losing the
// failure; the short reproducer is written next to the full log.
//
//   soak [--minutes M] [--seed S] [--out DIR] [--shrink-seconds T]   play M game minutes (default 10)
//   soak --replay FILE                                               replay a log with the checks
//   soak --shrink FILE [--out DIR] [--shrink-seconds T]              shrink a failing log
// Exit code 0 when every invariant held, 1 when one broke (see DIR/soak-failure.txt), 2 on bad flags.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/FakeLoading.h"
#include "app/App.h"
#include "app/CommandLine.h"
#include "app/Driver.h"
#include "platform/device/Device.h"
#include "gameplay/LevelTimer.h"
#include "gameplay/TipsCollect.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiDraw.h"
#include "progress/GlobalVariables.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace gh::soak {
namespace {

constexpr double kStuckSeconds = 30.0;
constexpr int kMaxTipsLying = 4;
constexpr int kChunkFrames = 60;  // invariants at least once a game second

// --- one game under test ------------------------------------------------------------------------

class Game {
public:
    explicit Game(const fs::path& userDir, bool tutorialPassed) {
        fs::remove_all(userDir);
        fs::create_directories(userDir);
        if (tutorialPassed) {
            PreferenceStore store;
            store.open(userDir / "prefs.json");
            store.SetInt("tutorialPassed", 1);
            store.Save();
        }
        AppOptions o;
        o.headless = o.drive = true;
        o.dataDir = userDir;
        o.seed = 11;
        o.clock = DateTime::fromCivil(2026, 12, 23, 10, 0, 0);
        app_ = std::make_unique<App>(o);
        logger().setEcho(false);
        std::string error;
        if (!app_->start(960, 540, error)) {
            std::fprintf(stderr, "soak: the game does not start: %s\n", error.c_str());
            std::_Exit(3);
        }
        backend_ = std::make_unique<HeadlessBackend>(app_->engine());
        driver_ = std::make_unique<Driver>(app_->engine(), *backend_);
        cursor_ = logger().nextIndex();
        lastScene_ = app_->engine().currentSceneName();
    }
    ~Game() { app_->shutdown(false); }

    Engine& engine() const { return app_->engine(); }

    // Runs one command line and then the checks; the broken invariant, or nothing.
    std::optional<std::string> run(const std::string& line) {
        const double before = engine().time();
        const std::string answer = driver_->handle(line);
        const json a = json::parse(answer, nullptr, false);
        if (a.is_discarded() || !a.is_object() || !a.value("ok", false))
            return "command refused: " + line + " -> " + answer;
        return check(engine().time() - before);
    }

    // The buttons a finger could tap now: active, interactable, and what a press at their centre reaches.
    std::vector<std::string> tappable() const {
        std::vector<std::string> out;
        engine().forEachObject([&](GameObject& o) {
            if (o.destroyed() || !o.activeInHierarchy()) return;
            const Button* b = o.GetComponent<Button>();
            if (!b || !b->enabled() || !b->interactable) return;
            const PixelRect r = pixelBounds(o);
            if (buttonAt({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}) == &o) out.push_back(o.path());
        });
        return out;
    }

private:
    // For a stuck report: the active buttons (a few) and what a press at their centre reaches instead.
    std::string whatCoversTheButtons() const {
        std::string out;
        int shown = 0;
        engine().forEachObject([&](GameObject& o) {
            if (shown >= 6 || o.destroyed() || !o.activeInHierarchy()) return;
            const Button* b = o.GetComponent<Button>();
            if (!b) return;
            const PixelRect r = pixelBounds(o);
            const GameObject* hit = hitTest({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2});
            out += (shown++ ? "; " : "") + o.path() + (b->interactable ? "" : " (not interactable)") + " under " +
                   (hit ? hit->path() : std::string("nothing"));
        });
        return shown ? "buttons: " + out : "no active button";
    }

    // The fake-loading overlay covers everything while the app is away and for a while after each
    // return; it drops by its own delayed call, so while that call is pending a timer runs. An overlay
    // up with no removal pending is not excused: that is a stuck screen.
    bool fakeLoadingWillDrop() const {
        const FakeLoading* overlay = FakeLoading::Instance();
        return overlay && overlay->overlayShown() && overlay->IsInvoking("RemoveFakeLoading");
    }

    std::optional<std::string> check(double elapsed) {
        for (const auto& l : logger().linesSince(cursor_))
            if (l.level == LogLevel::Error) return "error line: " + l.text;
        cursor_ = logger().nextIndex();
        if (GlobalVariables::coins < 0) return "coins below 0: " + std::to_string(GlobalVariables::coins);
        int tips = 0;
        engine().forEachObject([&](GameObject& o) {
            if (!o.destroyed() && o.activeInHierarchy() && o.GetComponent<TipsCollect>()) ++tips;
        });
        if (tips > kMaxTipsLying) return std::to_string(tips) + " tips lying on the counter";
        std::optional<float> clockNow;
        if (const LevelTimer* t = engine().FindObjectOfType<LevelTimer>(false)) {
            clockNow = t->counterTime;
            if (t->counterTime < 0.f || t->counterTime > t->counterTimeStart + 1e-3f)
                return "the level clock at " + std::to_string(t->counterTime) + " outside 0.." +
                       std::to_string(t->counterTimeStart);
        }
        const std::string scene = engine().currentSceneName();
        const bool moving = scene != lastScene_ || clockNow != lastClock_ || !tappable().empty() || fakeLoadingWillDrop();
        lastScene_ = scene;
        lastClock_ = clockNow;
        quiet_ = moving ? 0.0 : quiet_ + elapsed;
        if (quiet_ > kStuckSeconds)
            return "stuck in " + scene + ": nothing tappable and no clock running for " + std::to_string(quiet_) +
                   " s; " + whatCoversTheButtons();
        return std::nullopt;
    }

    std::unique_ptr<App> app_;
    std::unique_ptr<HeadlessBackend> backend_;
    std::unique_ptr<Driver> driver_;
    std::int64_t cursor_ = 0;
    std::string lastScene_;
    std::optional<float> lastClock_;
    double quiet_ = 0;
};

// --- the random player --------------------------------------------------------------------------

std::string line(const json& j) { return j.dump(); }

// The next few commands of a random player.
std::vector<std::string> nextMoves(Game& game, std::mt19937_64& rng) {
    auto roll = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
    const int r = roll(100);
    std::vector<std::string> out;
    if (r < 55) {
        const std::vector<std::string> buttons = game.tappable();
        if (!buttons.empty()) out.push_back(line({{"cmd", "tap"}, {"path", "/" + buttons[roll(int(buttons.size()))]}}));
    } else if (r < 62) {
        out.push_back(line({{"cmd", "key"}, {"key", "back"}, {"action", "press"}}));
    } else if (r < 65) {
        out.push_back(line({{"cmd", "app"}, {"event", "pause"}}));
        out.push_back(line({{"cmd", "advance"}, {"frames", 1 + roll(30)}}));
        out.push_back(line({{"cmd", "app"}, {"event", "resume"}}));
    } else if (r < 67) {
        // The main menu from anywhere; a level again (as a restart does) once one was chosen: the
        // level scene on its own has no level to play.
        const bool level = GlobalVariables::currentLevel >= 1 && roll(2) == 0;
        out.push_back(line({{"cmd", "loadScene"}, {"name", level ? "GamePlay" : "MainScene"}}));
    } else if (r < 70) {
        out.push_back(line({{"cmd", "tapAt"}, {"x", roll(1920)}, {"y", roll(1080)}}));
    }
    out.push_back(line({{"cmd", "advance"}, {"frames", 1 + roll(kChunkFrames)}}));
    return out;
}

struct Outcome {
    std::string failure;  // empty: every invariant held
    double gameSeconds = 0;
    long commands = 0;
};

// Plays for `minutes` game minutes, writing each command to `log` before it runs.
Outcome play(double minutes, std::uint64_t seed, const fs::path& userDir, std::ofstream& log) {
    std::mt19937_64 rng(seed);
    const bool tutorialPassed = seed % 4 != 0;  // one session in four starts as a fresh install
    log << "# soak seed " << seed << (tutorialPassed ? "" : " fresh install") << "\n" << std::flush;
    Game game(userDir, tutorialPassed);
    Outcome o;
    const double start = game.engine().time();
    while (game.engine().time() - start < minutes * 60) {
        for (const std::string& cmd : nextMoves(game, rng)) {
            log << cmd << "\n" << std::flush;
            ++o.commands;
            if (auto broken = game.run(cmd)) {
                o.failure = *broken;
                o.gameSeconds = game.engine().time() - start;
                return o;
            }
        }
    }
    o.gameSeconds = game.engine().time() - start;
    return o;
}

// Replays `lines` (after the header) in this process; the broken invariant or "".
std::string replay(const std::vector<std::string>& lines, const fs::path& userDir) {
    const bool fresh = !lines.empty() && lines.front().find("fresh install") != std::string::npos;
    Game game(userDir, !fresh);
    for (const std::string& l : lines) {
        if (Driver::isSkipped(l)) continue;
        if (auto broken = game.run(l)) return *broken;
    }
    return "";
}

// The failure a replay in a child process shows: its invariant text, or how it died.
std::string replayInChild(const std::vector<std::string>& lines, const fs::path& userDir, const fs::path& scratch) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string broken = replay(lines, userDir);
        std::ofstream(scratch) << broken;
        std::fflush(nullptr);
        std::_Exit(broken.empty() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return "crash: signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status)) return "crash";
    if (WEXITSTATUS(status) == 0) return "";
    if (WEXITSTATUS(status) != 1) return "crash: exit " + std::to_string(WEXITSTATUS(status));
    std::ifstream in(scratch);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What must stay the same for a shorter log to count as the same failure: the kind before ':'.
std::string failureKind(const std::string& failure) {
    const std::size_t colon = failure.find(':');
    const std::string head = failure.substr(0, colon);
    // "12 tips lying…", "stuck in X…": the words, not the numbers.
    std::string kind;
    for (char c : head)
        if (!(c >= '0' && c <= '9')) kind += c;
    return kind;
}

// Delta debugging over the command lines (the header line stays first): removes chunks, then single
// lines, while the failure keeps its kind; stops at the deadline with what it has.
std::vector<std::string> shrink(std::vector<std::string> lines, const std::string& kind, const fs::path& dir,
                                std::chrono::steady_clock::time_point deadline, int& replays) {
    const std::string header = lines.front();
    std::vector<std::string> body(lines.begin() + 1, lines.end());
    auto fails = [&](const std::vector<std::string>& candidate) {
        std::vector<std::string> all{header};
        all.insert(all.end(), candidate.begin(), candidate.end());
        ++replays;
        const std::string f = replayInChild(all, dir / "shrink-user", dir / "shrink-result.txt");
        return !f.empty() && failureKind(f) == kind;
    };
    std::size_t chunks = 2;
    while (body.size() >= 2 && std::chrono::steady_clock::now() < deadline) {
        const std::size_t size = (body.size() + chunks - 1) / chunks;
        bool reduced = false;
        for (std::size_t start = 0; start < body.size() && std::chrono::steady_clock::now() < deadline;
             start += size) {
            std::vector<std::string> without(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(start));
            without.insert(without.end(), body.begin() + static_cast<std::ptrdiff_t>(std::min(start + size, body.size())),
                           body.end());
            if (fails(without)) {
                body = std::move(without);
                chunks = std::max<std::size_t>(chunks - 1, 2);
                reduced = true;
                break;
            }
        }
        if (!reduced) {
            if (size == 1) break;
            chunks = std::min(chunks * 2, body.size());
        }
    }
    std::vector<std::string> out{header};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<std::string> readLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) lines.push_back(l);
    return lines;
}

int report(const std::string& failure, const fs::path& logFile, const fs::path& out, double shrinkSeconds);

int usage(const std::string& why) {
    std::fprintf(stderr, "soak: %s\nusage: soak [--minutes M] [--seed S] [--out DIR] [--shrink-seconds T] | --replay FILE\n",
                 why.c_str());
    return 2;
}

int main(int argc, char** argv) {
    double minutes = 10;
    std::uint64_t seed = 1;
    double shrinkSeconds = 300;
    fs::path out = fs::temp_directory_path() / ("gh-soak-" + std::to_string(::getpid()));
    fs::path replayFile, shrinkFile;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        try {
            if (a == "--minutes") minutes = std::stod(value());
            else if (a == "--seed") seed = std::stoull(value());
            else if (a == "--out") out = value();
            else if (a == "--shrink-seconds") shrinkSeconds = std::stod(value());
            else if (a == "--replay") replayFile = value();
            else if (a == "--shrink") shrinkFile = value();
            else return usage("unknown flag " + a);
        } catch (const std::exception&) {
            return usage("bad value for " + a);
        }
    }
    if (!std::getenv("GH_DATA_DIR")) ::setenv("GH_DATA_DIR", GH_SOURCE_DIR "/data", 1);
    fs::create_directories(out);
    if (!replayFile.empty()) {
        const std::string broken = replay(readLines(replayFile), out / "replay-user");
        std::printf("%s\n", broken.empty() ? "every invariant held" : broken.c_str());
        return broken.empty() ? 0 : 1;
    }

    // The session runs in a child, so a crash or a sanitizer report still leaves the log to shrink.
    const fs::path logFile = shrinkFile.empty() ? out / "soak-log.jsonl" : shrinkFile;
    const fs::path result = out / "soak-result.json";
    std::fflush(nullptr);
    if (!shrinkFile.empty()) {
        const std::string failure = replayInChild(readLines(shrinkFile), out / "user", out / "shrink-result.txt");
        if (failure.empty()) {
            std::printf("soak: %s fails no invariant; nothing to shrink\n", shrinkFile.c_str());
            return 0;
        }
        return report(failure, logFile, out, shrinkSeconds);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::ofstream log(logFile);
        const Outcome o = play(minutes, seed, out / "user", log);
        std::ofstream(result) << json{{"failure", o.failure}, {"gameSeconds", o.gameSeconds}, {"commands", o.commands}}.dump();
        std::fflush(nullptr);
        std::_Exit(o.failure.empty() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::string failure;
    json r = json::parse(std::ifstream(result), nullptr, false);
    if (WIFEXITED(status) && WEXITSTATUS(status) <= 1 && r.is_object()) {
        failure = r.value("failure", "");
        std::printf("soak: seed %llu, %.1f game minutes, %ld commands\n", static_cast<unsigned long long>(seed),
                    r.value("gameSeconds", 0.0) / 60, r.value("commands", 0L));
    } else {
        failure = WIFSIGNALED(status) ? "crash: signal " + std::to_string(WTERMSIG(status))
                                      : "crash: exit " + std::to_string(WEXITSTATUS(status));
    }
    if (failure.empty()) {
        std::printf("soak: every invariant held\n");
        fs::remove_all(out / "user");
        return 0;
    }
    return report(failure, logFile, out, shrinkSeconds);
}

// Shrinks the failing log and writes the reproducer and the failure next to it; exit code 1.
int report(const std::string& failure, const fs::path& logFile, const fs::path& out, double shrinkSeconds) {
    std::printf("soak: FAILED: %s\n", failure.c_str());
    const std::vector<std::string> lines = readLines(logFile);
    int replays = 0;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(shrinkSeconds));
    std::vector<std::string> shortest = lines.size() > 1 ? shrink(lines, failureKind(failure), out, deadline, replays) : lines;
    std::ofstream repro(out / "soak-repro.jsonl");
    for (const std::string& l : shortest) repro << l << "\n";
    std::ofstream(out / "soak-failure.txt") << failure << "\n";
    std::printf("soak: log of %zu commands shrunk to %zu in %d replays: %s (replay: soak --replay %s)\n",
                lines.size() - 1, shortest.size() - 1, replays, (out / "soak-repro.jsonl").c_str(),
                (out / "soak-repro.jsonl").c_str());
    return 1;
}

}  // namespace
}  // namespace gh::soak

int main(int argc, char** argv) { return gh::soak::main(argc, argv); }
