// The game as a player installs it: `cmake --install` into a scratch prefix, the installed binary
// started from there (headless, with no hint where its data is), and the desktop files and the Debian
// package checked by the tools desktops and Debian check them with. A tool that is not installed skips
// its check and says which package brings it (scripts/setup-deps installs them all).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kAppId = "com.quillmere.griddlehouse";

struct ToolRun {
    int code = -1;
    std::string output;  // stdout and stderr together
};

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

ToolRun run(const std::string& command) {
    fs::path log = fs::temp_directory_path() / ("gh-install-run-" + std::to_string(::getpid()) + ".log");
    int status = std::system((command + " >" + quoted(log.string()) + " 2>&1").c_str());
    ToolRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    r.output = s.str();
    fs::remove(log);
    return r;
}

bool haveTool(const std::string& tool) { return run("command -v " + quoted(tool)).code == 0; }

#define SKIP_WITHOUT(tool, package)                                                                 \
    if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed (Debian package " << package \
                                      << "; scripts/setup-deps installs it)"

// One install for the whole suite: the tree under a scratch prefix, and a scratch home so that the
// run leaves nothing in the real one.
class InstalledGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("gh-install-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "home");
        installRun_ = run(quoted(GH_CMAKE_COMMAND) + " --install " + quoted(GH_BUILD_DIR) + " --prefix " +
                          quoted(prefix().string()));
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }
    void SetUp() override { ASSERT_EQ(installRun_.code, 0) << installRun_.output; }

    static fs::path prefix() { return root_ / "prefix"; }
    static fs::path home() { return root_ / "home"; }
    // The installed binary with an environment a fresh desktop session would have.
    static std::string game(const std::string& flags) {
        return "env -u GH_DATA_DIR -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME=" + quoted(home().string()) + " " +
               quoted((prefix() / "games/griddlehouse").string()) + " " + flags;
    }

    static inline fs::path root_;
    static inline ToolRun installRun_;
};

TEST_F(InstalledGame, LaysOutTheBinaryDataLauncherMetainfoAndIcons) {
    for (const std::string& rel : std::vector<std::string>{"games/griddlehouse", "share/griddlehouse/scenes/MainScene.xml",
                                  "share/griddlehouse/sounds/sounds.xml", "share/griddlehouse/art/app/icon.svg",
                                  "share/applications/" + std::string(kAppId) + ".desktop",
                                  "share/metainfo/" + std::string(kAppId) + ".metainfo.xml",
                                  "share/icons/hicolor/scalable/apps/" + std::string(kAppId) + ".svg",
                                  "share/doc/griddlehouse/copyright"})
        EXPECT_TRUE(fs::exists(prefix() / rel)) << rel;
    for (int size : {16, 32, 48, 64, 128, 256, 512}) {
        std::string s = std::to_string(size);
        fs::path png = prefix() / ("share/icons/hicolor/" + s + "x" + s + "/apps/" + kAppId + ".png");
        ASSERT_TRUE(fs::exists(png)) << png;
        // A PNG's IHDR holds the width and height as big-endian words at bytes 16 and 20.
        std::ifstream in(png, std::ios::binary);
        unsigned char head[24] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        auto word = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
        EXPECT_EQ(word(16), size) << png;
        EXPECT_EQ(word(20), size) << png;
    }
}

// The installed binary finds its data beside itself (no GH_DATA_DIR, no build tree path), starts the
// first scene and keeps its caches under the cache home, not beside the saved progress.
TEST_F(InstalledGame, StartsFromThePrefixWithoutBeingToldWhereItsDataIs) {
    // Moving the prefix proves the data is found relative to the binary, not where it was installed.
    fs::path moved = root_ / "moved";
    fs::remove_all(moved);
    fs::create_directories(moved);
    ASSERT_EQ(run("cp -a " + quoted(prefix().string()) + "/. " + quoted(moved.string())).code, 0);
    fs::path script = root_ / "script";
    std::ofstream(script) << R"({"cmd":"advance","frames":3})" "\n" R"({"cmd":"scene"})" "\n" R"({"cmd":"quit"})" "\n";
    ToolRun r = run("env -u GH_DATA_DIR -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME=" + quoted(home().string()) + " " +
                quoted((moved / "games/griddlehouse").string()) + " --headless --script " + quoted(script.string()));
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find(R"("name":"Intro")"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("\"ok\":false"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(home() / ".local/share/griddlehouse/prefs.json"));
    EXPECT_TRUE(fs::is_directory(home() / ".cache/griddlehouse/pictures"));
    EXPECT_FALSE(fs::exists(home() / ".local/share/griddlehouse/cache"));
}

TEST_F(InstalledGame, AnswersVersion) {
    ToolRun r = run(game("--version"));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output.rfind("griddlehouse ", 0), 0u) << r.output;
}

TEST_F(InstalledGame, DesktopEntryPassesDesktopFileValidate) {
    SKIP_WITHOUT("desktop-file-validate", "desktop-file-utils");
    ToolRun r = run("desktop-file-validate " + quoted((prefix() / "share/applications" / (std::string(kAppId) + ".desktop")).string()));
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output, "") << r.output;
}

TEST_F(InstalledGame, MetainfoPassesAppstreamcliValidate) {
    SKIP_WITHOUT("appstreamcli", "appstream");
    ToolRun r = run("appstreamcli validate --no-net --pedantic " +
                quoted((prefix() / "share/metainfo" / (std::string(kAppId) + ".metainfo.xml")).string()));
    EXPECT_EQ(r.code, 0) << r.output;
}

// The package CPack builds from the same install rules, checked by lintian: no errors.
TEST(DebianPackage, BuildsAndPassesLintianWithoutErrors) {
    SKIP_WITHOUT("dpkg-deb", "dpkg");
    SKIP_WITHOUT("fakeroot", "fakeroot");
    SKIP_WITHOUT("dpkg-shlibdeps", "dpkg-dev");
    fs::path out = fs::temp_directory_path() / ("gh-deb-" + std::to_string(::getpid()));
    fs::remove_all(out);
    fs::create_directories(out);
    ToolRun built = run("cd " + quoted(GH_BUILD_DIR) + " && " + quoted(GH_CPACK_COMMAND) + " -G DEB -B " + quoted(out.string()));
    ASSERT_EQ(built.code, 0) << built.output;
    fs::path deb;
    for (const auto& e : fs::directory_iterator(out))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << built.output;
    ToolRun contents = run("dpkg-deb -c " + quoted(deb.string()));
    EXPECT_NE(contents.output.find("./usr/games/griddlehouse"), std::string::npos) << contents.output;
    EXPECT_NE(contents.output.find("./usr/share/griddlehouse/scenes/"), std::string::npos) << contents.output;
    if (!haveTool("lintian")) {
        fs::remove_all(out);
        GTEST_SKIP() << "lintian is not installed (Debian package lintian; scripts/setup-deps installs it)";
    }
    ToolRun lint = run("lintian --tag-display-limit 0 " + quoted(deb.string()));
    EXPECT_EQ(lint.output.find("E: "), std::string::npos) << lint.output;
    fs::remove_all(out);
}

}  // namespace
