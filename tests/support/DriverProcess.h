#pragma once
// The real griddlehouse binary as a child process for the driver tests: a data folder assembled from
// the fixture scenes and the shipped art and sounds, a fresh user folder per test, and a conversation
// over pipes (one command line out, one answer line back).
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gh::test {

using Json = nlohmann::json;
namespace fs = std::filesystem;

inline fs::path uniqueTempDir(const std::string& tag) {
    static int counter = 0;
    auto dir = fs::temp_directory_path() /
               ("gh-driver-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// data/ for the fixture runs: the fixture scenes (tests/fixtures/scenes) alone, the shipped animation
// controllers plus the fixture ones (tests/fixtures/anim), everything else linked to the shipped data.
inline const fs::path& fixtureDataDir() {
    static const fs::path dir = [] {
        fs::path d = uniqueTempDir("data");
        fs::path src = GH_SOURCE_DIR;
        auto copyAll = [](const fs::path& from, const fs::path& to) {
            if (!fs::exists(from)) return;
            for (const auto& e : fs::directory_iterator(from))
                fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
        };
        fs::create_directories(d / "scenes");
        copyAll(src / "tests/fixtures/scenes", d / "scenes");
        fs::create_directories(d / "anim");
        if (fs::exists(src / "data/anim"))
            for (const auto& e : fs::directory_iterator(src / "data/anim"))
                fs::create_symlink(e.path(), d / "anim" / e.path().filename());
        copyAll(src / "tests/fixtures/anim", d / "anim");
        for (const char* sub : {"art", "sounds", "Resources", "prefabs"}) {
            if (fs::exists(src / "data" / sub)) fs::create_directory_symlink(src / "data" / sub, d / sub);
            else fs::create_directories(d / sub);
        }
        return d;
    }();
    return dir;
}

struct ProcessResult {
    int exitCode = -1;
    std::string out, err;
};

// Runs the binary to its end with `flags`, stdin from `stdinText`, and collects both output streams.
inline ProcessResult runBinary(const std::vector<std::string>& flags, const std::map<std::string, std::string>& env,
                               const std::vector<std::string>& unsetEnv = {}, const std::string& stdinText = "") {
    fs::path dir = uniqueTempDir("run");
    std::ofstream(dir / "stdin") << stdinText;
    std::string cmd = "env";
    for (const auto& u : unsetEnv) cmd += " -u " + u;
    for (const auto& [k, v] : env) cmd += " '" + k + "=" + v + "'";
    cmd += " '" + std::string(GH_BINARY) + "'";
    for (const auto& f : flags) cmd += " '" + f + "'";
    cmd += " <'" + (dir / "stdin").string() + "' >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    int status = std::system(cmd.c_str());
    ProcessResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    r.out = slurp(dir / "out");
    r.err = slurp(dir / "err");
    fs::remove_all(dir);
    return r;
}

inline std::vector<Json> parseAnswers(const std::string& out) {
    std::vector<Json> answers;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        Json j = Json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "answer is not JSON: " << line;
        answers.push_back(j);
    }
    return answers;
}

// A live driver session over pipes. By default on the fixture data, starting in "DriverFixture"; an
// empty `scene` starts at the build's first scene, `dataDir` names another data folder (the shipped
// one for scenarios).
class DriverProcess {
public:
    explicit DriverProcess(const fs::path& userDir, std::vector<std::string> extraFlags = {},
                           const std::string& scene = "DriverFixture", const fs::path& dataDir = fixtureDataDir()) {
        std::signal(SIGPIPE, SIG_IGN);  // a child that died must fail the test, not kill it
        int toChild[2], fromChild[2];
        EXPECT_EQ(::pipe(toChild), 0);
        EXPECT_EQ(::pipe(fromChild), 0);
        errFile_ = userDir.parent_path() / (userDir.filename().string() + ".stderr");
        std::vector<std::string> args = {GH_BINARY, "--headless", "--drive", "--data-dir", userDir.string()};
        if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
        // Runs have no ad networks unless a test asks for them: a start-up ad would wait for its close.
        if (std::none_of(extraFlags.begin(), extraFlags.end(), [](const std::string& f) { return f.rfind("--ads", 0) == 0; }))
            args.insert(args.end(), {"--ads", "off"});
        args.insert(args.end(), extraFlags.begin(), extraFlags.end());
        const std::string data = dataDir.string();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(toChild[0], STDIN_FILENO);
            ::dup2(fromChild[1], STDOUT_FILENO);
            std::FILE* err = std::fopen(errFile_.c_str(), "w");
            if (err) ::dup2(fileno(err), STDERR_FILENO);
            ::close(toChild[1]);
            ::close(fromChild[0]);
            ::setenv("GH_DATA_DIR", data.c_str(), 1);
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
    ~DriverProcess() { finish(); }

    // Sends one line and reads its answer; null when the process ended instead of answering.
    Json send(const std::string& line) {
        std::fputs((line + "\n").c_str(), in_);
        std::fflush(in_);
        std::string answer;
        if (!readLine(answer)) {
            ADD_FAILURE() << "no answer to " << line << "; stderr: " << stderrText();
            return nullptr;
        }
        Json j = Json::parse(answer, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "answer is not JSON: " << answer;
        return j;
    }
    Json send(const char* line) { return send(std::string(line)); }
    Json send(const Json& cmd) { return send(cmd.dump()); }

    // True when the process has ended its output (after a quit).
    bool outputEnded() {
        std::string rest;
        return !readLine(rest);
    }

    // Closes stdin and waits; the exit code.
    int finish() {
        if (pid_ <= 0) return exitCode_;
        if (in_) std::fclose(in_);
        in_ = nullptr;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        if (out_) std::fclose(out_);
        out_ = nullptr;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitCode_;
    }

    std::string stderrText() const {
        std::ifstream in(errFile_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    bool readLine(std::string& line) {
        line.clear();
        int c;
        while ((c = std::fgetc(out_)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
        return c == '\n' || !line.empty();
    }

    pid_t pid_ = 0;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    fs::path errFile_;
    int exitCode_ = -1;
};

}  // namespace gh::test
