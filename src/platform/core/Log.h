#pragma once
// The engine log: one process-wide logger with levels, an off switch and a bounded memory of recent
// lines that tests and the headless driver read back.
//
// Texts are kept exactly as written, rich-text markup (<color=..>, <b>, <i>, <size=..>) included:
// they are diagnostics, never shown to the player. Only the optional echo to a terminal may turn
// that markup into ANSI escapes.
//
// Thread safety: every member may be called from any thread (web requests complete off the frame
// loop); lines get their indices in the order the calls take the internal lock.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

enum class LogLevel { Debug, Info, Warning, Error };

// "debug", "info", "warning", "error".
std::string_view logLevelName(LogLevel level);

class Logger {
public:
    static constexpr std::size_t kDefaultCapacity = 20000;

    // Records one line (and echoes it if echo is on). Dropped entirely while the logger is disabled.
    void write(LogLevel level, std::string_view text);
    void debug(std::string_view t) { write(LogLevel::Debug, t); }
    void info(std::string_view t) { write(LogLevel::Info, t); }
    void warning(std::string_view t) { write(LogLevel::Warning, t); }
    void error(std::string_view t) { write(LogLevel::Error, t); }

    // The game's off switch: once off, nothing is kept or echoed until it is turned on again.
    void setEnabled(bool on);
    bool enabled() const;

    // Echo every kept line as "[level] text\n" (default on, to stderr). Tests and the driver turn it off.
    void setEcho(bool on);
    // The lowest level the echo shows (default Debug: every kept line); lines below it are still kept.
    void setEchoMinimum(LogLevel level);
    // Where the echo goes; nullptr means stderr. The stream is not owned and must outlive its use.
    void setEchoTarget(std::FILE* stream);
    // Turn markup into ANSI escapes (richTextToAnsi of RichText.h) in the echo only; the kept text is
    // never changed.
    void setTerminalColours(bool on);

    struct Line {
        std::int64_t index;  // 0 for the first line ever written, +1 per line; never reused
        LogLevel level;
        std::string text;
    };
    // Copies of the kept lines whose index is >= index, oldest first.
    std::vector<Line> linesSince(std::int64_t index) const;
    // The index the next written line will get; a cursor for linesSince.
    std::int64_t nextIndex() const;
    // True if any kept line contains the fragment.
    bool contains(std::string_view fragment) const;
    // Forgets the kept lines. Indices continue, so cursors held by readers stay valid.
    void clear();

    // How many recent lines are kept (a ring; the oldest go first). At least 1.
    void setCapacity(std::size_t lines);
    std::size_t capacity() const;

private:
    void echoLine(LogLevel level, std::string_view text) const;

    mutable std::mutex mutex_;
    std::deque<Line> lines_;
    std::int64_t next_ = 0;
    std::size_t capacity_ = kDefaultCapacity;
    bool enabled_ = true;
    bool echo_ = true;
    LogLevel echoMinimum_ = LogLevel::Debug;
    bool colours_ = false;
    std::FILE* echoTarget_ = nullptr;
};

// The process-wide logger; lives for the whole run.
Logger& logger();

}  // namespace gh
