/*
 * Stores each line before passing it on; an installed sink replaces the stderr output, so the echo
 * flag matters only without one.
 */
#include "platform/engine/Log.h"

#include <cstdio>

namespace tiltaro {

namespace {
constexpr size_t kKeptLines = 2000;

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    if (lines_.size() > kKeptLines) lines_.pop_front();
    if (sink_) {
        sink_(level, text);
    } else if (echo_) {
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()),
                     text.data());
    }
}

bool Log::contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace tiltaro
