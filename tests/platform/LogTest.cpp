/*
 * Exercises the logger through its public calls: lines are stored with running indices, and a
 * reader asks for those from a given index on. The ring may drop old lines and clear() may empty
 * it, but neither renumbers what follows, so a cursor taken earlier stays usable. The fixture
 * switches echo off before each test; the echo test turns it back on after pointing it at a memory
 * stream, so its output can be read back as text.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace gh {
namespace {

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override { log.setEcho(false); }

    std::vector<std::string> texts(std::int64_t since = 0) const {
        std::vector<std::string> out;
        for (const Logger::Line& l : log.linesSince(since)) out.push_back(l.text);
        return out;
    }

    Logger log;
};

// Captures what the logger echoes, through a memory stream.
class EchoCapture {
public:
    // open_memstream keeps the addresses of buffer_ and size_, so an instance has to stay where it
    // was built. Both are declared before stream_; declared after it, their initialisers would
    // overwrite what the call stored.
    EchoCapture() : stream_(open_memstream(&buffer_, &size_)) {}
    ~EchoCapture() {
        // Closing comes first because the stream uses the buffer until then; afterwards the buffer
        // belongs to the caller and needs free().
        std::fclose(stream_);
        std::free(buffer_);
    }
    std::FILE* stream() { return stream_; }
    std::string text() {
        // buffer_ and size_ are up to date only after a flush or a close. The text grows over the
        // whole capture; reading it resets nothing.
        std::fflush(stream_);
        return std::string(buffer_, size_);
    }

private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* stream_;
};

TEST_F(LoggerTest, KeepsLinesInOrderWithLevelsAndIndices) {
    log.debug("d");
    log.info("i");
    log.warning("w");
    log.error("e");
    const auto lines = log.linesSince(0);
    ASSERT_EQ(lines.size(), 4u);
    const LogLevel levels[] = {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].index, static_cast<std::int64_t>(i));
        EXPECT_EQ(lines[i].level, levels[i]);
    }
    EXPECT_EQ(log.nextIndex(), 4);
    EXPECT_EQ(texts(2), (std::vector<std::string>{"w", "e"}));
    EXPECT_TRUE(texts(4).empty());
    EXPECT_TRUE(log.contains("w"));
    EXPECT_FALSE(log.contains("x"));
}

TEST_F(LoggerTest, DisabledLoggerDropsLinesUntilEnabledAgain) {
    log.info("before");
    log.setEnabled(false);
    EXPECT_FALSE(log.enabled());
    log.error("while off");
    // A dropped line takes no index, so "after" follows "before" without a gap.
    EXPECT_EQ(log.nextIndex(), 1);
    EXPECT_FALSE(log.contains("while off"));
    log.setEnabled(true);
    log.info("after");
    EXPECT_EQ(texts(), (std::vector<std::string>{"before", "after"}));
}

TEST_F(LoggerTest, RingKeepsOnlyTheMostRecentLines) {
    EXPECT_EQ(log.capacity(), Logger::kDefaultCapacity);
    log.setCapacity(3);
    for (int i = 0; i < 5; ++i) log.info("line " + std::to_string(i));
    // Five lines in a ring of three push out indices 0 and 1; asking from 0 then starts at the
    // oldest line kept, index 2.
    EXPECT_EQ(texts(0), (std::vector<std::string>{"line 2", "line 3", "line 4"}));
    EXPECT_EQ(log.linesSince(0).front().index, 2);
    EXPECT_EQ(texts(4), (std::vector<std::string>{"line 4"}));
    EXPECT_FALSE(log.contains("line 1"));
    log.setCapacity(1);
    EXPECT_EQ(texts(0), (std::vector<std::string>{"line 4"}));
}

TEST_F(LoggerTest, ClearForgetsLinesButIndicesGoOn) {
    log.info("a");
    log.info("b");
    const std::int64_t cursor = log.nextIndex();
    log.clear();
    EXPECT_TRUE(log.linesSince(0).empty());
    EXPECT_FALSE(log.contains("a"));
    log.info("c");
    const auto lines = log.linesSince(cursor);
    ASSERT_EQ(lines.size(), 1u);
    // "a" and "b" took indices 0 and 1, so the cursor was 2 and "c" gets exactly that index.
    EXPECT_EQ(lines[0].index, 2);
    EXPECT_EQ(lines[0].text, "c");
}

TEST_F(LoggerTest, EchoWritesLevelAndTextAndKeepsMarkupInTheBuffer) {
    EchoCapture capture;
    log.setEchoTarget(capture.stream());
    log.setEcho(true);
    log.warning("<color=red>hot</color> grill");
    EXPECT_EQ(capture.text(), "[warning] <color=red>hot</color> grill\n");

    log.setTerminalColours(true);
    log.error("<b>burnt</b>");
    const std::string echoed = capture.text();
    EXPECT_NE(echoed.find("\x1b[1mburnt"), std::string::npos) << echoed;
    EXPECT_EQ(echoed.find("<b>"), std::string::npos) << echoed;
    EXPECT_EQ(log.linesSince(1).at(0).text, "<b>burnt</b>");

    log.setEcho(false);
    const std::size_t before = capture.text().size();
    log.info("quiet");
    EXPECT_EQ(capture.text().size(), before);
    EXPECT_TRUE(log.contains("quiet"));
}


}  // namespace
}  // namespace gh
