// Engine log: plain lines at three levels. Every line goes to the sink (stderr by default) and is
// kept in a short ring so tests can read what was logged.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace tiltaro {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    void setSink(Sink sink) { sink_ = std::move(sink); }
    void setEcho(bool echo) { echo_ = echo; }
    const std::deque<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    Sink sink_;
    bool echo_ = true;
    std::deque<LogLine> lines_;
};

}  // namespace tiltaro
