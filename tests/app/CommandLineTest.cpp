// The command line: every flag's value is checked, and a bad one is one clear line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace gh {
namespace {

using Args = std::vector<std::string>;

// Feeds argument lists to parseCommandLine and checks the outcome it reports: Run with the filled
// options, Help, or Error with a message. The good-path tests stop at an unexpected outcome and
// print the parser's own error text. Bad input is covered by one table, where the message must
// contain the given fragment and hold no line break.
TEST(CommandLine, ReadsEveryFlagInBothSpellings) {
    // Both paths have to exist, because --resources is refused for a missing folder and --script
    // for a missing file; the test sources serve as such.
    std::string dir = GH_SOURCE_DIR "/tests";
    std::string script = GH_SOURCE_DIR "/tests/CMakeLists.txt";
    ParseResult r = parseCommandLine(Args{"--headless", "--seed", "42", "--scene=GamePlay", "--clock",
                                          "2026-12-23T10:00:00", "--data-dir", "/tmp/gh-saves", "--resources=" + dir,
                                          "--script", script, "--log-stderr"});
    ASSERT_EQ(r.outcome, ParseOutcome::Run) << r.error;
    const AppOptions& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_FALSE(o.drive);
    // Checked with ASSERT, since dereferencing an empty optional below would be undefined.
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(o.scene, "GamePlay");
    ASSERT_TRUE(o.clock.has_value());
    EXPECT_EQ(formatDateTime(*o.clock), "2026-12-23T10:00:00");
    EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/gh-saves"));
    EXPECT_EQ(o.resources, std::filesystem::path(dir));
    EXPECT_EQ(o.script, std::filesystem::path(script));
    EXPECT_TRUE(o.logStderr);

    // Parsed on its own, as --window and --fullscreen are refused together with --headless.
    ParseResult w = parseCommandLine(Args{"--window", "1280x720", "--fullscreen"});
    ASSERT_EQ(w.outcome, ParseOutcome::Run) << w.error;
    EXPECT_FALSE(w.options.headless);
    EXPECT_EQ(w.options.windowWidth, 1280);
    EXPECT_EQ(w.options.windowHeight, 720);
    EXPECT_TRUE(w.options.fullscreen);
}

// Neither list names --headless, so a true value has to come from --drive or --script. The empty
// list shows that the default is a windowed run.
TEST(CommandLine, DriverFlagsImplyTheHeadlessBackEnd) {
    for (const Args& a : {Args{"--drive"}, Args{"--script", GH_SOURCE_DIR "/tests/CMakeLists.txt"}}) {
        SCOPED_TRACE(a[0]);
        ParseResult r = parseCommandLine(a);
        ASSERT_EQ(r.outcome, ParseOutcome::Run) << r.error;
        EXPECT_TRUE(r.options.headless);
    }
    EXPECT_FALSE(parseCommandLine(Args{}).options.headless);  // the desktop game unless asked
}

TEST(CommandLine, HelpWinsOverTheRest) {
    // The last list would be an error without --help, since --fullscreen clashes with --headless;
    // Help is answered all the same.
    for (const Args& a : {Args{"--help"}, Args{"-h"}, Args{"--headless", "--help", "--fullscreen"}}) {
        EXPECT_EQ(parseCommandLine(a).outcome, ParseOutcome::Help);
    }
    std::string usage = usageText();
    for (const char* flag : {"--headless", "--drive", "--script", "--data-dir", "--seed", "--scene", "--clock",
                             "--resources", "--window", "--fullscreen", "--log-stderr", "--help"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

TEST(CommandLine, BadFlagsAreOneClearLine) {
    struct Case {
        Args args;
        // A fragment searched for in the message, so a shorter one leaves the rest of the wording
        // open.
        const char* error;
    };
    // The values fail for different reasons: the long seed exceeds 64 bits, 30 February has the
    // right shape but is no date, and 0x720 has a zero width. The --drive case is told about
    // --headless because --drive implies it.
    for (const Case& c : std::initializer_list<Case>{
             {{"--bogus"}, "unknown flag '--bogus'"},
             {{"--bogus=1"}, "unknown flag '--bogus'"},
             {{"stray"}, "unexpected argument 'stray'"},
             {{"--seed"}, "--seed needs a value"},
             {{"--seed", "-3"}, "--seed: not a non-negative whole number: '-3'"},
             {{"--seed", "12abc"}, "--seed: not a non-negative whole number"},
             {{"--seed", "99999999999999999999999"}, "--seed: not a non-negative whole number"},
             {{"--clock", "2026-12-23"}, "--clock: not a local date-time: '2026-12-23'"},
             {{"--clock", "2026-02-30T10:00:00"}, "--clock: not a local date-time"},
             {{"--clock", "2026-12-23T25:00:00"}, "--clock: not a local date-time"},
             {{"--clock", "23.12.2026 10:00:00"}, "expected YYYY-MM-DDTHH:MM:SS"},
             {{"--window", "1280"}, "--window: expected WIDTHxHEIGHT"},
             {{"--window", "0x720"}, "--window: expected WIDTHxHEIGHT"},
             {{"--window", "1280x"}, "--window: expected WIDTHxHEIGHT"},
             {{"--window", "99999x720"}, "--window: expected WIDTHxHEIGHT"},
             {{"--scene="}, "--scene: the scene name is empty"},
             {{"--data-dir", ""}, "--data-dir: the folder name is empty"},
             {{"--resources", "/no/such/folder"}, "--resources: not a folder: '/no/such/folder'"},
             {{"--resources", GH_SOURCE_DIR "/tests/CMakeLists.txt"}, "--resources: not a folder"},
             {{"--script", "/no/such/script.jsonl"}, "--script: no such file"},
             {{"--headless=yes"}, "--headless takes no value"},
             {{"--headless", "--fullscreen"}, "--fullscreen has no meaning with --headless"},
             {{"--drive", "--window", "800x600"}, "--window has no meaning with --headless"},
         }) {
        SCOPED_TRACE(c.args[0]);
        ParseResult r = parseCommandLine(c.args);
        EXPECT_EQ(r.outcome, ParseOutcome::Error);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

}  // namespace
}  // namespace gh
