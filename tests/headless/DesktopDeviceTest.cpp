// Opening addresses on the desktop: the opener gets the address as one literal argument.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/sdl/DesktopDevice.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

// Runs DesktopDevice against a shell script that stands in for the system's opener and writes down
// its arguments. SetUp builds the script in a new temporary directory, a test passes its path to
// the device and calls OpenURL, and recorded() polls for the output file. The script writes
// args.tmp and then renames it to args.txt, so a reader that finds args.txt finds it complete.
class DesktopOpener : public ::testing::Test {
protected:
    void SetUp() override {
        logger().setEcho(false);
        logger().clear();
        dir_ = test::makeTempDir("opener");
        out_ = dir_ / "args.txt";
        opener_ = dir_ / "fake-open";
        // Records how many arguments it got and each one on its own line.
        std::ofstream(opener_) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
                               << (dir_ / "args.tmp").string() << "'\nmv '" << (dir_ / "args.tmp").string() << "' '"
                               << out_.string() << "'\n";
        chmod(opener_.c_str(), 0755);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The opener runs detached; wait a while for what it wrote.
    std::string recorded() {
        // Gives up after 500 polls of 10 ms, about five seconds; the result is then an empty
        // string.
        for (int i = 0; i < 500 && !std::filesystem::exists(out_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dir_, out_, opener_;
};

TEST_F(DesktopOpener, AddressReachesTheOpenerAsOneLiteralArgument) {
    const std::string url = "https://example.com/app?id=7&ref=a;b|c$(touch${IFS}" + (dir_ / "pwned").string() + ")'q\"`x`";
    DesktopDevice device(opener_.string());
    ASSERT_TRUE(device.OpenURL(url));
    // The leading 1 is the script's own argument count, so an address split at a quote or
    // semicolon would show here.
    EXPECT_EQ(recorded(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "pwned"));
    EXPECT_EQ(device.openedUrls(), std::vector<std::string>{url});
}

TEST_F(DesktopOpener, OtherSchemesNeverStartTheOpener) {
    DesktopDevice device(opener_.string());
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "market://details?id=x", "https://a b.com"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(device.OpenURL(url));
    }
    // A detached opener would write late, so an immediate check could pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(out_));
}

TEST_F(DesktopOpener, MissingOpenerIsLoggedAndTheGameGoesOn) {
    DesktopDevice device((dir_ / "no-such-opener").string());
    // True means the address was accepted, not that a program was started.
    EXPECT_TRUE(device.OpenURL("https://example.com/"));
    EXPECT_TRUE(logger().contains("OpenURL: cannot run"));
}

}  // namespace
}  // namespace gh
