/*
 * Formats a message as one line and writes it under a mutex, so that lines from several threads do
 * not mix.
 */
#include "Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace tiltaro::rooms::log {
namespace {
std::mutex g_mutex;
}

void write(LogLevel level, std::string_view message) {
    const char* name = level == LogLevel::Info      ? "info"
                       : level == LogLevel::Warning ? "warning"
                                                    : "error";
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::lock_guard<std::mutex> lock(g_mutex);
    // A string_view need not end in a zero byte, so the length is passed along with the pointer.
    std::fprintf(stderr, "%s %s %.*s\n", stamp, name, static_cast<int>(message.size()),
                 message.data());
    std::fflush(stderr);
}

}  // namespace tiltaro::rooms::log
