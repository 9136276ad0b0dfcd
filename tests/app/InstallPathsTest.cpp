// Where the game finds its data and keeps its caches, and the save folder's housekeeping.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/InstallPaths.h"
#include "app/SaveFolder.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

// Each test plants one-byte files under a scratch folder with touch, calls the resolver or
// housekeeping function, then compares the returned path or what is left on disk. ScratchDir
// empties that folder before a test and deletes it afterwards, so tests share no files.
// DataDirTest and SaveFolderTest are aliases that only give the fixture other suite names. The
// cache folder cases compare paths alone and need no scratch folder.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test binaries running at the same time out of each other's folders.
        dir_ = fs::temp_directory_path() /
               ("gh-paths-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left files under a reused process id; they
        // would upset the directory listings below.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void touch(const fs::path& rel) {
        // An ofstream does not create missing parent folders, and its failure to open would pass
        // silently here.
        fs::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel) << "x";
    }
    fs::path dir_;
};

using DataDirTest = ScratchDir;

TEST_F(DataDirTest, PicksTheOverrideThenTheInstalledTreeThenTheBuildTree) {
    touch("prefix/share/griddlehouse/scenes/Intro.xml");
    fs::create_directories(dir_ / "prefix/games");
    fs::create_directories(dir_ / "build/bin");
    // Never created on disk: the fallback is returned without having to exist.
    const fs::path source = dir_ / "source/data";
    struct Case {
        const char* what;
        std::string env;
        fs::path exeDir;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"override wins even over an install", "/elsewhere/data", dir_ / "prefix/games", "/elsewhere/data"},
        {"installed tree beside the binary", "", dir_ / "prefix/games", dir_ / "prefix/share/griddlehouse"},
        {"build tree: nothing beside the binary", "", dir_ / "build/bin", source},
        {"unknown binary folder", "", "", source},
    };
    // The third input is relative to the binary's folder: prefix/games plus ../share/griddlehouse
    // must come back as prefix/share/griddlehouse. Paths compare by their text, so a result still
    // holding the ".." would fail.
    for (const Case& c : cases)
        EXPECT_EQ(resolveDataDir({c.env, c.exeDir, "../share/griddlehouse", source}), c.expected) << c.what;
}

TEST_F(DataDirTest, AFolderBesideTheBinaryWithoutScenesIsNotTakenForTheData) {
    fs::create_directories(dir_ / "prefix/share/griddlehouse/art");  // a half-removed install
    fs::create_directories(dir_ / "prefix/games");
    EXPECT_EQ(resolveDataDir({"", dir_ / "prefix/games", "../share/griddlehouse", "/src/data"}), "/src/data");
}

TEST(CacheDir, FollowsTheXdgRulesAndStaysInsideAGivenDataFolder) {
    struct Case {
        const char* what;
        CacheDirInputs in;
        fs::path expected;
    };
    // The inputs run: XDG value, home, folder given by --data-dir, user folder. A given folder
    // beats even a valid XDG value, and the user folder serves only when the others yield nothing.
    const std::vector<Case> cases = {
        {"XDG cache home", {"/x/cache", "/home/p", "", "/home/p/.local/share/griddlehouse"}, "/x/cache/griddlehouse"},
        {"relative XDG value is ignored", {"rel/cache", "/home/p", "", "/u"}, "/home/p/.cache/griddlehouse"},
        {"home only", {"", "/home/p", "", "/u"}, "/home/p/.cache/griddlehouse"},
        {"--data-dir keeps its caches", {"/x/cache", "/home/p", "/t/run", "/t/run"}, "/t/run/cache"},
        {"no home at all", {"", "", "", "/u"}, "/u/cache"},
    };
    for (const Case& c : cases) EXPECT_EQ(resolveCacheDir(c.in), c.expected) << c.what;
}

using SaveFolderTest = ScratchDir;

TEST_F(SaveFolderTest, KeepsOnlyTheNewestBrokenCopiesAndNothingElseIsTouched) {
    const std::vector<std::string> copies = {
        "prefs.json.broken-20261201-090000",   "prefs.json.broken-20261224-101010",
        "prefs.json.broken-20261224-101010-2", "prefs.json.broken-20261224-101010-10",
        "prefs.json.broken-20261103-235959",
    };
    for (const auto& c : copies) touch(c);
    // Near misses: a suffix that is no timestamp, and a timestamp behind another file's name.
    for (const char* other : {"prefs.json", "prefs.json.broken-notes", "prefs.json.tmp", "other.broken-20260101-000000"})
        touch(other);

    // Newest first, with the trailing counter compared as a number; compared as text, -10 would
    // come before -2.
    const std::vector<fs::path> order = brokenCopies(dir_);
    ASSERT_EQ(order.size(), copies.size());
    EXPECT_EQ(order[0].filename(), "prefs.json.broken-20261224-101010-10") << "-10 is newer than -2";
    EXPECT_EQ(order[1].filename(), "prefs.json.broken-20261224-101010-2");
    EXPECT_EQ(order[2].filename(), "prefs.json.broken-20261224-101010");

    // Five copies less the three kept leaves two to delete, those stamped 20261201 and 20261103.
    EXPECT_EQ(pruneBrokenCopies(dir_, 3), 2u);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename().string());
    // Directory iteration has no set order. This sort is by text, so -10 stands before -2 in the
    // expected list, unlike in the order above.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"other.broken-20260101-000000", "prefs.json", "prefs.json.broken-20261224-101010",
                                              "prefs.json.broken-20261224-101010-10", "prefs.json.broken-20261224-101010-2",
                                              "prefs.json.broken-notes", "prefs.json.tmp"}));
    EXPECT_EQ(pruneBrokenCopies(dir_, 3), 0u) << "a second start removes nothing more";
}

TEST_F(SaveFolderTest, TheOldPictureCacheGoesAndTheSaveStays) {
    touch("cache/pictures/abc.raw");
    touch("prefs.json");
    forgetOldPictureCache(dir_);
    // The whole cache folder goes, not just the pictures inside it.
    EXPECT_FALSE(fs::exists(dir_ / "cache"));
    EXPECT_TRUE(fs::exists(dir_ / "prefs.json"));
}

}  // namespace
}  // namespace gh
