/*
 * Runs the preference store against real files in a fresh temporary directory for each test. The
 * usual path is to open a file, set values, save, and then open the same path with a second store,
 * so that what is compared came from disk and not from memory. The fixture pins the clock, which
 * makes the names of set-aside files predictable, and empties the shared logger, so a test can
 * demand an exact number of lines. The kill test at the end forks writers that acknowledge each
 * completed save over a pipe, kills them, and compares the file with the last acknowledgement.
 */
#include "platform/storage/PreferenceStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <random>
#include <sstream>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, just like an empty file. Where that
// difference matters, the test checks for existence before it compares bytes.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream closes on return, so a store opened next sees the
// bytes, embedded NULs included. A failed write is not reported.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Looks only at the names directly inside dir, not at its path or its subdirectories. The order of
// the result is whatever the directory iterator gives.
std::vector<fs::path> filesContaining(const fs::path& dir, std::string_view fragment) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(fragment) != std::string::npos) out.push_back(e.path());
    return out;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/gh-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        file = dir / "prefs.json";
        logger().setEcho(false);
        // Tests read the log with linesSince(0), so lines left by an earlier test would spoil
        // their counts.
        logger().clear();
        // Set-aside files carry this time in their names as 20261223-100000. The tests spell that
        // suffix out, so changing the time here means changing it there.
        gh::clock().set(*DateTime::fromCivil(2026, 12, 23, 10, 0, 0));
    }
    void TearDown() override {
        // The clock is shared beyond this fixture, so the pinned time must not outlive the test.
        gh::clock().useSystemTime();
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(dir, ec);
    }

    fs::path dir;
    fs::path file;
    // Not opened yet: a test that wants a file behind it calls open itself.
    PreferenceStore store;
};

TEST_F(PreferenceStoreTest, TypedReadsFallBackToDefaultsWhenAbsentOrOfAnotherType) {
    store.SetInt("i", 7);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "text");
    struct Case {
        const char* key;
        std::int32_t i;
        float f;
        std::string s;
    };
    // Each read asks with defaults -1 / -1.5 / "def".
    for (const Case& c : std::initializer_list<Case>{{"i", 7, -1.5f, "def"},
                                                      {"f", -1, 2.5f, "def"},
                                                      {"s", -1, -1.5f, "text"},
                                                      {"absent", -1, -1.5f, "def"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, -1), c.i);
        EXPECT_EQ(store.GetFloat(c.key, -1.5f), c.f);
        EXPECT_EQ(store.GetString(c.key, "def"), c.s);
    }
    // Leaving the default out means zero or the empty string, so such a read cannot tell a missing
    // key from a stored zero. Tests that care pass a default that was never stored.
    EXPECT_EQ(store.GetInt("absent"), 0);
    EXPECT_EQ(store.GetFloat("absent"), 0.f);
    EXPECT_EQ(store.GetString("absent"), "");
    EXPECT_TRUE(store.HasKey("f"));
    EXPECT_FALSE(store.HasKey("absent"));
}

TEST_F(PreferenceStoreTest, WritingAnotherTypeReplacesTheValue) {
    store.SetInt("k", 3);
    store.SetString("k", "three");
    // The int read gives its default and not the old 3: a key holds one value of one type, and the
    // text took its place.
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k"), "three");
    EXPECT_EQ(store.entries().at("k").type, PreferenceStore::Type::Text);
}

TEST_F(PreferenceStoreTest, MissingFileOpensEmptyAndIsOnlyCreatedByASaveWithData) {
    EXPECT_TRUE(store.open(file));
    EXPECT_TRUE(store.isOpen());
    EXPECT_EQ(store.openProblem(), "");
    EXPECT_TRUE(store.entries().empty());
    // With nothing to write, a save succeeds and leaves the disk alone.
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(fs::exists(file));
    // Zero is also what a missing key reads as, yet storing it is a change and brings the file
    // into being.
    store.SetInt("coins", 0);
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(PreferenceStoreTest, SaveCreatesMissingDataDirectories) {
    const fs::path deep = dir / "a" / "b" / "prefs.json";
    // Opening does not need the directories to exist; a and a/b appear only when Save has
    // something to write.
    ASSERT_TRUE(store.open(deep));
    store.SetInt("coins", 1);
    ASSERT_TRUE(store.Save());
    PreferenceStore again;
    ASSERT_TRUE(again.open(deep));
    EXPECT_EQ(again.GetInt("coins"), 1);
}

TEST_F(PreferenceStoreTest, ValuesRoundTripThroughTheFileExactly) {
    // The bytes 0xff and 0xfe cannot occur in valid UTF-8, so this string cannot stand in JSON
    // text as it is, yet it must come back byte for byte, both as a key and as a value.
    const std::string badUtf8 = "\xff\xfe bytes";
    // The explicit length keeps all three bytes; built from the pointer alone, the string would
    // end at the NUL and be just "a".
    const std::string withNul("a\0b", 3);
    struct IntCase {
        std::string key;
        std::int32_t v;
    };
    struct FloatCase {
        std::string key;
        float v;
    };
    struct TextCase {
        std::string key;
        std::string v;
    };
    // Both ends of the 32-bit range are covered, and the empty string is a key like any other.
    const std::vector<IntCase> ints{{"coins", 1234}, {"min", INT_MIN}, {"max", INT_MAX}, {"", -1}};
    // JSON numbers have no infinity, and a decimal form with too few digits would change 0.1f or a
    // third. The smallest denormal and the largest float test the two ends of the scale.
    const std::vector<FloatCase> floats{{"ChefTimer", 7200.f},
                                        {"tenth", 0.1f},
                                        {"negative zero", -0.0f},
                                        {"tiny", std::numeric_limits<float>::denorm_min()},
                                        {"huge", std::numeric_limits<float>::max()},
                                        {"third", 1.f / 3.f},
                                        {"inf", std::numeric_limits<float>::infinity()},
                                        {"-inf", -std::numeric_limits<float>::infinity()}};
    // The malformed texts break UTF-8 in different ways: a form longer than needed, a surrogate, a
    // code point past the last one, and a sequence that stops early. A check that only looks for
    // impossible bytes would let some of them through.
    const std::vector<TextCase> texts{{"VremeQuit", "2026-12-23T10:00:00"},
                                      {"AllLevels", "0!-1!-1%0!-1%0"},
                                      {"key with \"quotes\", spaces\nand a newline", "\\ backslash \t tab"},
                                      {"ключ ✓ 🍔", "čćžšđ 汉堡"},
                                      {badUtf8, badUtf8},
                                      {"overlong", "\xc0\xaf"},
                                      {"surrogate", "\xed\xa0\x80"},
                                      {"past U+10FFFF", "\xf4\x90\x80\x80"},
                                      {"cut sequence", "ok \xe2\x82"},
                                      {withNul, withNul},
                                      {"empty", ""}};
    ASSERT_TRUE(store.open(file));
    for (const auto& c : ints) store.SetInt(c.key, c.v);
    for (const auto& c : floats) store.SetFloat(c.key, c.v);
    for (const auto& c : texts) store.SetString(c.key, c.v);
    // Kept out of the list because its values are compared bit by bit, while for NaN it is enough
    // that NaN comes back.
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(store.Save());

    PreferenceStore loaded;
    ASSERT_TRUE(loaded.open(file)) << loaded.openProblem();
    // 4 ints, 8 floats, 11 texts and the NaN make 24. All keys differ, so two keys merged by the
    // encoding or one lost would show here.
    EXPECT_EQ(loaded.entries().size(), ints.size() + floats.size() + texts.size() + 1);
    for (const auto& c : ints) {
        SCOPED_TRACE(c.key);
        // The defaults 99, 99.f and "missing" occur in none of the cases, so a lost key cannot
        // pass for a loaded value.
        EXPECT_EQ(loaded.GetInt(c.key, 99), c.v);
    }
    for (const auto& c : floats) {
        SCOPED_TRACE(c.key);
        // Comparing bits tells -0.0f from 0.0f, which == treats as equal.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded.GetFloat(c.key, 99.f)), std::bit_cast<std::uint32_t>(c.v));
    }
    for (const auto& c : texts) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(loaded.GetString(c.key, "missing"), c.v);
    }
    EXPECT_TRUE(std::isnan(loaded.GetFloat("nan")));
}

TEST_F(PreferenceStoreTest, DeletionsReachTheFile) {
    ASSERT_TRUE(store.open(file));
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    ASSERT_TRUE(store.Save());

    store.DeleteKey("a");
    // Deleting a key that does not exist is allowed and does nothing.
    store.DeleteKey("never there");
    EXPECT_FALSE(store.HasKey("a"));
    ASSERT_TRUE(store.Save());
    PreferenceStore loaded;
    ASSERT_TRUE(loaded.open(file));
    EXPECT_FALSE(loaded.HasKey("a"));
    EXPECT_EQ(loaded.GetInt("b"), 2);

    store.DeleteAll();
    EXPECT_TRUE(store.entries().empty());
    // An emptied store must still save: the file holds "b" at this point, and skipping the write
    // because there are no entries would bring it back on the next open.
    ASSERT_TRUE(store.Save());
    // Opening the same path again reads it afresh; until here loaded still held "b" from its first
    // open.
    ASSERT_TRUE(loaded.open(file));
    EXPECT_TRUE(loaded.entries().empty());
}

TEST_F(PreferenceStoreTest, OnlyRealChangesAreWritten) {
    ASSERT_TRUE(store.open(file));
    store.SetInt("coins", 5);
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.hasUnsavedChanges());

    // With the file gone, a save that writes would bring it back.
    fs::remove(file);
    // Writing the value already held and deleting an absent key are not changes. Save goes by
    // changes and not by whether the file exists, so the removed file stays away until 5 becomes
    // 6.
    store.SetInt("coins", 5);
    store.DeleteKey("absent");
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(fs::exists(file));

    store.SetInt("coins", 6);
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(PreferenceStoreTest, StoreThatWasNeverOpenedKeepsValuesInMemoryOnly) {
    store.SetInt("coins", 3);
    // With no file behind the store, Save has nowhere to write and still reports success, so
    // callers need not ask whether it is open.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.GetInt("coins"), 3);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(PreferenceStoreTest, OpeningAnotherFileForgetsThePreviousValues) {
    ASSERT_TRUE(store.open(file));
    store.SetInt("a", 1);
    // The unsaved "a" is dropped and does not carry over into the other file, nor does its pending
    // change.
    ASSERT_TRUE(store.open(dir / "other.json"));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.hasUnsavedChanges());
    // After reset the store is back to having no file at all, unlike after an open, which always
    // leaves a path behind here.
    store.reset();
    EXPECT_FALSE(store.isOpen());
    EXPECT_TRUE(store.file().empty());
}

TEST_F(PreferenceStoreTest, FailedSaveIsLoggedAndKeepsTheDataForALaterSave) {
    // A regular file where the data directory should be: nothing can be created below it.
    writeBytes(dir / "blocker", "x");
    const fs::path unreachable = dir / "blocker" / "prefs.json";
    // Opening succeeds because no file is found there; the trouble shows only when Save tries to
    // create the directory.
    ASSERT_TRUE(store.open(unreachable));
    store.SetInt("coins", 9);
    EXPECT_FALSE(store.Save());
    // A failed save must leave the change marked, or the next Save would find nothing to do and
    // the 9 would never reach the disk.
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(store.GetInt("coins"), 9);
    const auto lines = logger().linesSince(0);
    // One failure gives exactly one line, and that line names the path that could not be written.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find(unreachable.string()), std::string::npos) << lines[0].text;
    EXPECT_EQ(readBytes(dir / "blocker"), "x");
}

// Files that cannot be loaded, with a fragment the report must contain.
struct BrokenCase {
    std::string name;
    // The exact file contents. They may contain NUL bytes, so a case that has them builds the
    // string with an explicit length.
    std::string bytes;
    std::string reason;
};

const std::vector<BrokenCase>& brokenCases() {
    // Built once, on first use, since two cases are large. Several sit just past a limit:
    // 4294967296 is 2 to the 32nd and would turn into 0 if cut to 32 bits, 1e300 fits a double but
    // not a float, 1e400 fits neither, and the last file is one byte over the size limit. Entries
    // are counted from 1 in reports, so the second one is "entry 2".
    static const std::vector<BrokenCase> cases{
        {"empty file", "", "line 1"},
        {"cut short", "{\"format\":\"griddlehouse-preferences\",\"version\":1,\"entries\":[\n{\"key\":\"coins\",\"int\":5", "line 2"},
        {"syntax error on line 3", "{\n\"format\": \"griddlehouse-preferences\",\n\"version\": 1 2\n}", "line 3"},
        {"binary garbage", std::string("\x00\x01\x02\xff", 4), "line 1, column 1"},
        {"not an object", "[1, 2, 3]", "not a JSON object"},
        {"another program's file", "{\"coins\": 5}", "format"},
        {"unknown version", "{\"format\":\"griddlehouse-preferences\",\"version\":2,\"entries\":[]}", "version"},
        {"int out of range",
         "{\"format\":\"griddlehouse-preferences\",\"version\":1,\"entries\":[{\"key\":\"a\",\"int\":4294967296}]}",
         "entry 1: \"int\" 4294967296 is outside the 32-bit range"},
        {"int with a fraction",
         "{\"format\":\"griddlehouse-preferences\",\"version\":1,\"entries\":[{\"key\":\"a\",\"int\":1.5}]}",
         "entry 1: \"int\" is not an integer"},
        {"float out of range",
         "{\"format\":\"griddlehouse-preferences\",\"version\":1,\"entries\":[{\"key\":\"a\",\"float\":1e300}]}",
         "outside the float range"},
        {"no value",
         "{\"format\":\"griddlehouse-preferences\",\"version\":1,\"entries\":[{\"key\":\"a\",\"int\":1},{\"key\":\"b\"}]}",
         "entry 2"},
        {"two values",
         "{\"format\":\"griddlehouse-preferences\",\"version\":1,\"entries\":[{\"key\":\"a\",\"int\":1,\"text\":\"x\"}]}",
         "exactly one"},
        {"unknown member",
         "{\"format\":\"griddlehouse-preferences\",\"version\":1,\"entries\":[{\"key\":\"a\",\"colour\":1}]}",
         "unknown member \"colour\""},
        {"duplicate key",
         "{\"format\":\"griddlehouse-preferences\",\"version\":1,\"entries\":[{\"key\":\"a\",\"int\":1},{\"key\":\"a\",\"int\":2}]}",
         "duplicate key \"a\""},
        {"bad hex", "{\"format\":\"griddlehouse-preferences\",\"version\":1,\"entries\":[{\"keyHex\":\"zz\",\"int\":1}]}",
         "hex"},
        {"number beyond the double range",
         "{\"format\":\"griddlehouse-preferences\",\"version\":1,\"entries\":[{\"key\":\"a\",\"float\":1e400}]}",
         "unusable value"},
        {"version nested 100000 deep",
         "{\"format\":\"griddlehouse-preferences\",\"version\":" + std::string(100000, '[') + std::string(100000, ']') +
             ",\"entries\":[]}",
         "nested more than"},
        {"larger than any store", std::string(PreferenceStore::kMaxFileBytes + 1, ' '), "larger than"},
    };
    return cases;
}

TEST_F(PreferenceStoreTest, UnreadableFileIsSetAsideIntactAndReportedOnce) {
    for (const BrokenCase& c : brokenCases()) {
        SCOPED_TRACE(c.name);
        // One store and one path serve all cases, so the log starts empty for each and the count
        // of one line below belongs to this case alone.
        logger().clear();
        writeBytes(file, c.bytes);

        EXPECT_FALSE(store.open(file));
        // The file keeps its directory and full name; ".broken-" and the pinned time are added
        // behind.
        const fs::path aside = dir / "prefs.json.broken-20261223-100000";
        EXPECT_FALSE(fs::exists(file));
        // Checked before the bytes are compared, because for the empty case a missing file would
        // read as equal.
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(readBytes(aside), c.bytes);
        EXPECT_TRUE(store.entries().empty());
        // A false result from open still leaves a usable, empty store on the same path, so the
        // program can go on and save later.
        EXPECT_TRUE(store.isOpen());

        const auto lines = logger().linesSince(0);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        const std::string& report = lines[0].text;
        // The closing quote matters: the set-aside path begins with the original path, so without
        // the quote that path alone would satisfy this search.
        EXPECT_NE(report.find(file.string() + "'"), std::string::npos) << report;
        EXPECT_NE(report.find(aside.string()), std::string::npos) << report;
        EXPECT_NE(report.find(c.reason), std::string::npos) << report;
        // The caller gets the same text that was logged, so it can show the problem without
        // composing its own.
        EXPECT_EQ(store.openProblem(), report);

        // With this name still taken, the next case would be set aside under a name ending in -1.
        fs::remove(aside);
    }
}

// The clock stands still, so all three files want the same name. The first gets it plain and the
// later ones get -1 and -2, each with its own contents intact.
TEST_F(PreferenceStoreTest, SetAsideNeverOverwritesAnEarlierBrokenFile) {
    writeBytes(file, "first");
    EXPECT_FALSE(store.open(file));
    writeBytes(file, "second");
    EXPECT_FALSE(store.open(file));
    writeBytes(file, "third");
    EXPECT_FALSE(store.open(file));
    EXPECT_EQ(readBytes(dir / "prefs.json.broken-20261223-100000"), "first");
    EXPECT_EQ(readBytes(dir / "prefs.json.broken-20261223-100000-1"), "second");
    EXPECT_EQ(readBytes(dir / "prefs.json.broken-20261223-100000-2"), "third");
}

TEST_F(PreferenceStoreTest, AfterSettingAsideTheNextSaveWritesAFreshFile) {
    writeBytes(file, "{oops");
    EXPECT_FALSE(store.open(file));
    store.SetInt("coins", 0);
    ASSERT_TRUE(store.Save());
    PreferenceStore loaded;
    ASSERT_TRUE(loaded.open(file)) << loaded.openProblem();
    // The default of -1 shows that the 0 was really loaded and not just assumed for a missing key.
    EXPECT_EQ(loaded.GetInt("coins", -1), 0);
    EXPECT_EQ(readBytes(dir / "prefs.json.broken-20261223-100000"), "{oops");
}

// Only a regular file is read: a directory, a FIFO (which would block the start for good) or a link
// to an endless device (which would read until memory runs out) is set aside as it is, at once.
TEST_F(PreferenceStoreTest, WhatIsNotARegularFileIsSetAsideWithoutReadingIt) {
    struct Case {
        const char* name;
        // Puts the object under test at the preference path.
        std::function<void()> make;
        // Tells whether the object found at the set-aside path is still of its own kind, which
        // shows that it was moved and not copied or read.
        std::function<bool(const fs::path&)> keptAs;
    };
    const fs::path aside = dir / "prefs.json.broken-20261223-100000";
    for (const Case& c : {Case{"directory", [&] { fs::create_directory(file); }, [](const fs::path& p) { return fs::is_directory(p); }},
                          Case{"fifo", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
                               [](const fs::path& p) { return fs::is_fifo(p); }},
                          Case{"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); },
                               [](const fs::path& p) { return fs::is_symlink(p); }}}) {
        SCOPED_TRACE(c.name);
        c.make();
        EXPECT_FALSE(store.open(file));
        EXPECT_NE(store.openProblem().find("not a regular file"), std::string::npos) << store.openProblem();
        EXPECT_TRUE(c.keptAs(aside));
        // Saving must work straight away, as the odd object no longer occupies the path.
        store.SetInt("coins", 1);
        EXPECT_TRUE(store.Save());
        // The set-aside object may be a directory, hence remove_all; a symbolic link is removed
        // itself and its target left alone. Both paths must be free before the next case.
        fs::remove_all(aside);
        fs::remove(file);
    }
}

TEST_F(PreferenceStoreTest, ASaveRequestIsCoalescedAndOnlyHonouredWhenAsked) {
    ASSERT_TRUE(store.open(file));
    // Writes are counted from here on, so the test does not depend on where the counter begins.
    const std::uint64_t start = store.writeCount();
    // Requests alone write nothing; the frame end (saveIfRequested) writes once for all of them.
    for (int i = 1; i <= 5; ++i) {
        // The values run from 10 to 50, and only the last should reach the disk.
        store.SetInt("coins", i * 10);
        store.requestSave();
    }
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(store.saveRequested());
    EXPECT_TRUE(store.saveIfRequested());
    EXPECT_EQ(store.writeCount(), start + 1);
    EXPECT_FALSE(store.saveRequested());
    PreferenceStore disk;
    ASSERT_TRUE(disk.open(file));
    EXPECT_EQ(disk.GetInt("coins"), 50);

    // Without a request a change waits, even across saveIfRequested; a request with nothing changed
    // writes nothing.
    store.SetInt("coins", 60);
    // True means that nothing failed, not that something was written: the count stays at start + 1
    // and the 60 is still unsaved.
    EXPECT_TRUE(store.saveIfRequested());
    EXPECT_EQ(store.writeCount(), start + 1);
    EXPECT_TRUE(store.hasUnsavedChanges());
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(store.writeCount(), start + 2);
    // The 60 is already saved, so this is no change, and the request that follows has nothing to
    // write.
    store.SetInt("coins", 60);
    store.requestSave();
    EXPECT_TRUE(store.saveIfRequested());
    EXPECT_EQ(store.writeCount(), start + 2);

    // An explicit Save answers a pending request too, and reset() forgets one.
    store.SetInt("coins", 70);
    store.requestSave();
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.saveRequested());
    // The Save above has used up the earlier request, so a new one is needed to show that reset
    // drops it.
    store.requestSave();
    store.reset();
    EXPECT_FALSE(store.saveRequested());
}


// ---- crash safety -------------------------------------------------------------------------------

// The text stored with counter n: it grows with n and its content depends on n, so a reader can tell
// a complete version from a torn one.
std::string valueFor(std::int32_t n) {
    // The length runs from 1000 at n = 0 through 1008 at n = 1 to 33760 at n = 4095, then starts
    // over, which keeps the files small however long the test runs.
    std::string v(1000 + 8 * static_cast<std::size_t>(n % 4096), ' ');
    // The first letter moves with n: 0 starts with 'a' and 1 with 'b'. Though 4096 has the length
    // of 0 again, it starts with 'o', so the two still differ.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<char>('a' + (n + i) % 26);
    return v;
}

// Saves n = stored + 1, + 2, ... until killed, acknowledging each completed Save() by writing its n
// to `ackFd` (a pipe): what the writer acknowledged is what a caller was told is on disk.
[[noreturn]] void saveForever(const fs::path& file, int ackFd) {
    logger().setEcho(false);
    PreferenceStore store;
    // Each way out has its own status from 2 to 5, which the parent prints. _exit skips the exit
    // handlers and the stdio buffers that the child inherited from the test process.
    if (!store.open(file)) _exit(2);
    std::int32_t n = store.GetInt("n", -1);
    if (n < 0) _exit(3);
    for (;;) {
        ++n;
        // Both values go into one Save, so a complete file always has a text that matches its
        // counter. The parent relies on this to spot a mixture of two versions.
        store.SetInt("n", n);
        store.SetString("v", valueFor(n));
        if (!store.Save()) _exit(4);
        // Sent only after Save has returned true, and before the next save begins. The file can
        // therefore be at most one step ahead of the last acknowledgement.
        if (write(ackFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(5);
    }
}

// The last n the writer acknowledged before it died (the pipe holds every one; its end is read here).
std::int32_t lastAcknowledged(int readFd, std::int32_t before) {
    // Starting from `before` covers a writer killed before its first acknowledgement. The loop
    // ends when read reports the end of the pipe, which needs every write end closed, the parent's
    // own included.
    std::int32_t n = 0, last = before;
    while (read(readFd, &n, sizeof n) == static_cast<ssize_t>(sizeof n)) last = n;
    return last;
}

// Rounds of the kill test: GH_KILL_ROUNDS when set (the figures in docs/reliability.md come from a
// run with 2,000), otherwise a number that keeps the suite quick.
int killRounds(int quick) {
    const char* env = std::getenv("GH_KILL_ROUNDS");
    // atoi gives 0 for text that is not a number, so an unset, unreadable, zero or negative
    // setting falls back to quick.
    return env && std::atoi(env) > 0 ? std::atoi(env) : quick;
}

TEST_F(PreferenceStoreTest, KillingAWriterAtAnyMomentLeavesTheOldOrANewerCompleteFile) {
    ASSERT_TRUE(store.open(file));
    // The writers refuse to start without a stored counter of zero or more, so the first version
    // is laid down here.
    store.SetInt("n", 0);
    store.SetString("v", valueFor(0));
    ASSERT_TRUE(store.Save());

    // Kill moments spread over whole saves (a save is a write, two fsyncs and a rename): some land
    // between saves, many inside one.
    std::mt19937 rng(1223);
    // The delay is at most 12 milliseconds and counts from the fork, so a short one can end the
    // child before its first save.
    std::uniform_int_distribution<int> delayMicros(0, 12000);
    // The counter found on disk after the previous round. The next writer continues from it, so it
    // is also the lower limit if that writer acknowledges nothing.
    std::int32_t last = 0;
    int killedWithUnacknowledgedWork = 0, killedInsideASave = 0;
    const int rounds = killRounds(200);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        int ack[2];
        ASSERT_EQ(pipe(ack), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child never leaves this branch, because saveForever does not return; otherwise a
        // second process would run the rest of the test.
        if (child == 0) {
            close(ack[0]);
            saveForever(file, ack[1]);
        }
        // Must happen before the pipe is read: while the parent holds a write end, the read loop
        // would wait forever instead of seeing the end.
        close(ack[1]);
        usleep(static_cast<useconds_t>(delayMicros(rng)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        // Once the child has been collected nothing writes any more, so the pipe and the file can
        // be read at rest.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // kill also succeeds on a child that has exited but was not collected yet, so only the
        // status shows whether the signal ended it.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with exit status " << WEXITSTATUS(status);
        const std::int32_t acknowledged = lastAcknowledged(ack[0], last);
        close(ack[0]);
        // A save cut short leaves its temporary file (the next save writes over it).
        if (fs::exists(fs::path(file.string() + ".tmp"))) ++killedInsideASave;

        PreferenceStore check;
        ASSERT_TRUE(check.open(file)) << check.openProblem();
        // A vanished file would open as an empty store; the default of -1 then fails the next
        // check, since acknowledged is never negative.
        const std::int32_t n = check.GetInt("n", -1);
        ASSERT_GE(n, acknowledged) << "an acknowledged save was lost";
        // With 41 acknowledged the file may hold 41 or 42: the kill can fall after the file was
        // replaced and before the acknowledgement, but 43 cannot start until 42 has been
        // acknowledged.
        ASSERT_LE(n, acknowledged + 1) << "a save appeared that was never made";
        ASSERT_EQ(check.GetString("v"), valueFor(n)) << "a torn file";
        if (n == acknowledged + 1) ++killedWithUnacknowledgedWork;
        last = n;
    }
    // Each completed save adds one and each writer resumes from the file, so last is also the
    // number of saves the writers made, as printed below.
    EXPECT_GT(last, 0) << "no writer ever completed a save";
    // No round may have left a file that the store refused to load.
    EXPECT_TRUE(filesContaining(dir, ".broken").empty());
    EXPECT_GT(killedInsideASave, 0) << "no kill landed inside a save: the test shows nothing";
    std::printf("[ kill test ] %d kills of a writer, %d saves; %d inside a save, %d between the rename and the "
                "acknowledgement\n",
                rounds, last, killedInsideASave, killedWithUnacknowledgedWork);
}

}  // namespace
}  // namespace gh
