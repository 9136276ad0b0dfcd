// The game killed at random moments of real play: the binary on the shipped data from its first
// scene, coins earned in the main menu through the menus' own AddCoins and saved by the frame loop,
// SIGKILL at a random time (while it starts, between frames, inside a save), then the next start. Nothing the game acknowledged (a frame
// answered after the coins changed) is lost, and no start ever finds a broken file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/storage/PreferenceStore.h"
#include "support/DriverProcess.h"

namespace gh::test {
namespace {

const fs::path kShippedData = fs::path(GH_SOURCE_DIR) / "data";
constexpr int kCoinsPerStep = 7;

// The game in a driver session whose death is expected: sending stops quietly once it is gone.
class KillableGame {
public:
    explicit KillableGame(const fs::path& user) {
        std::signal(SIGPIPE, SIG_IGN);
        int toChild[2], fromChild[2];
        EXPECT_EQ(::pipe(toChild), 0);
        EXPECT_EQ(::pipe(fromChild), 0);
        std::vector<std::string> args = {GH_BINARY, "--headless", "--drive", "--data-dir", user.string(),
                                         "--seed", "5"};
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(toChild[0], STDIN_FILENO);
            ::dup2(fromChild[1], STDOUT_FILENO);
            if (std::FILE* null = std::fopen("/dev/null", "w")) ::dup2(fileno(null), STDERR_FILENO);
            ::close(toChild[1]);
            ::close(fromChild[0]);
            ::setenv("GH_DATA_DIR", kShippedData.c_str(), 1);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in_ = ::fdopen(toChild[1], "w");
        out_ = ::fdopen(fromChild[0], "r");
    }
    ~KillableGame() {
        if (in_) std::fclose(in_);
        if (out_) std::fclose(out_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    // One command and its answer line; empty once the game is gone.
    std::string answer(const std::string& line) {
        if (std::fputs((line + "\n").c_str(), in_) < 0 || std::fflush(in_) != 0) return "";
        std::string out;
        for (int c; (c = std::fgetc(out_)) != EOF && c != '\n';) out.push_back(static_cast<char>(c));
        return out;
    }
    // One command; false once the game is gone (or the command was refused).
    bool send(const std::string& line) { return answer(line).find("\"ok\":true") != std::string::npos; }
    // Waits for the kill; true when the game died of it.
    bool reap() {
        int status = 0;
        const bool killed = ::waitpid(pid_, &status, 0) == pid_ && WIFSIGNALED(status);
        pid_ = 0;
        return killed;
    }

private:
    pid_t pid_ = 0;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
};

int rounds() {
    const char* env = std::getenv("GH_KILL_ROUNDS");
    return env && std::atoi(env) > 0 ? std::atoi(env) : 25;
}

TEST(KillDuringPlay, NothingAcknowledgedIsLostAndNoStartFindsABrokenFile) {
    const fs::path user = uniqueTempDir("kill-play");
    {
        PreferenceStore seed;
        ASSERT_TRUE(seed.open(user / "prefs.json"));
        seed.SetInt("tutorialPassed", 1);
        seed.SetInt("coins", 0);
        ASSERT_TRUE(seed.Save());
    }
    std::mt19937 rng(4711);
    std::uniform_int_distribution<int> lifeMillis(0, 2500);
    int acknowledged = 0, insideASave = 0, killedAfterAcknowledgements = 0;
    const int total = rounds();
    for (int round = 0; round < total; ++round) {
        SCOPED_TRACE(round);
        KillableGame game(user);
        const int life = lifeMillis(rng);
        std::thread killer([pid = game.pid(), life] {
            std::this_thread::sleep_for(std::chrono::milliseconds(life));
            ::kill(pid, SIGKILL);
        });
        int acknowledgedThisRound = 0;
        // From the build's first scene, where the stored progress is read, to the main menu, closing
        // the start's full-screen ad as a player does once its close button shows.
        bool started = false;
        for (int step = 0; step < 120 && !started; ++step) {
            if (!game.send(R"({"cmd":"advance","frames":10})")) break;
            if (game.answer(R"({"cmd":"get","path":"/LocalAdOverlay/FullScreen/CloseButton"})")
                    .find("\"activeInHierarchy\":true") != std::string::npos)
                game.send(R"({"cmd":"tap","path":"/LocalAdOverlay/FullScreen/CloseButton"})");
            started = game.answer(R"({"cmd":"scene"})").find("\"name\":\"MainScene\"") != std::string::npos;
        }
        while (started && game.send(R"({"cmd":"call","path":"/Canvas","component":"MenuManager","op":"AddCoins","arg":7})") &&
               game.send(R"({"cmd":"advance","frames":1})")) {
            acknowledged += kCoinsPerStep;  // the frame that saved them has ended and answered
            ++acknowledgedThisRound;
        }
        killer.join();
        ASSERT_TRUE(game.reap()) << "the game ended by itself, not by the kill";
        if (acknowledgedThisRound > 0) ++killedAfterAcknowledgements;
        if (fs::exists(user / "prefs.json.tmp")) ++insideASave;

        PreferenceStore check;
        ASSERT_TRUE(check.open(user / "prefs.json")) << check.openProblem();
        const int coins = check.GetInt("coins", -1);
        ASSERT_GE(coins, acknowledged) << "acknowledged coins were lost (" << acknowledgedThisRound << " steps this round, killed after " << life << " ms)";
        ASSERT_LE(coins, acknowledged + kCoinsPerStep) << "coins that were never earned";
        acknowledged = coins;  // at most one unacknowledged step may have reached the disk
    }
    for (const auto& e : fs::directory_iterator(user))
        EXPECT_EQ(e.path().filename().string().find(".broken"), std::string::npos) << e.path();
    EXPECT_GT(killedAfterAcknowledgements, 0) << "no round got as far as earning coins";
    std::printf("[ kill test ] %d kills during play, %d coins acknowledged; %d inside a save, %d after earning\n",
                total, acknowledged, insideASave, killedAfterAcknowledgements);
    fs::remove_all(user);
}

}  // namespace
}  // namespace gh::test
