/*
 * Keeps recent log lines in a deque and optionally echoes them to a stream. write does its whole
 * job under the mutex: it numbers the line, stores it, drops the oldest beyond the capacity and
 * echoes it. The setters and readers take the same mutex, which is not recursive, so code running
 * under it, such as echoLine, must not call them.
 */
#include "platform/core/Log.h"

#include <algorithm>

#include "platform/core/RichText.h"

namespace gh {

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Logger::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    // Returning before next_ is touched means that a dropped line uses up no index.
    if (!enabled_) return;
    lines_.push_back(Line{next_++, level, std::string(text)});
    while (lines_.size() > capacity_) lines_.pop_front();
    // Echoing while the lock is held keeps the output in index order.
    if (echo_ && level >= echoMinimum_) echoLine(level, text);
}

void Logger::echoLine(LogLevel level, std::string_view text) const {
    std::FILE* target = echoTarget_ ? echoTarget_ : stderr;
    if (!colours_) {
        // A string_view need not end in a zero, so the length is passed along; the level names are
        // literals and do end in one.
        std::fprintf(target, "[%s] %.*s\n", logLevelName(level).data(), static_cast<int>(text.size()), text.data());
        return;
    }
    const char* prefixColour = level == LogLevel::Error     ? "\x1b[31m"
                               : level == LogLevel::Warning ? "\x1b[33m"
                               : level == LogLevel::Debug   ? "\x1b[90m"
                                                            : "";
    const std::string body = richTextToAnsi(text);
    std::fprintf(target, "%s[%s]\x1b[0m %s\n", prefixColour, logLevelName(level).data(), body.c_str());
}

void Logger::setEnabled(bool on) {
    std::lock_guard lock(mutex_);
    enabled_ = on;
}

bool Logger::enabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

void Logger::setEcho(bool on) {
    std::lock_guard lock(mutex_);
    echo_ = on;
}

void Logger::setEchoMinimum(LogLevel level) {
    std::lock_guard lock(mutex_);
    echoMinimum_ = level;
}

void Logger::setEchoTarget(std::FILE* stream) {
    std::lock_guard lock(mutex_);
    echoTarget_ = stream;
}

void Logger::setTerminalColours(bool on) {
    std::lock_guard lock(mutex_);
    colours_ = on;
}

std::vector<Logger::Line> Logger::linesSince(std::int64_t index) const {
    std::lock_guard lock(mutex_);
    std::vector<Line> out;
    if (lines_.empty()) return out;
    const std::int64_t first = lines_.front().index;
    const std::size_t skip = index <= first ? 0 : static_cast<std::size_t>(index - first);
    if (skip >= lines_.size()) return out;
    out.assign(lines_.begin() + static_cast<std::ptrdiff_t>(skip), lines_.end());
    return out;
}

std::int64_t Logger::nextIndex() const {
    std::lock_guard lock(mutex_);
    return next_;
}

bool Logger::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

void Logger::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void Logger::setCapacity(std::size_t lines) {
    std::lock_guard lock(mutex_);
    capacity_ = std::max<std::size_t>(1, lines);
    while (lines_.size() > capacity_) lines_.pop_front();
}

std::size_t Logger::capacity() const {
    std::lock_guard lock(mutex_);
    return capacity_;
}

Logger& logger() {
    static Logger instance;
    return instance;
}

}  // namespace gh
