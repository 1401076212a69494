/*
 * Writes one UTC-stamped line to stderr for each message at or above an atomic minimum level,
 * which is read without the mutex.
 */
#include "Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace tiltaro::web::log {
namespace {

std::mutex g_mutex;
std::atomic<int> g_minimum{static_cast<int>(Level::Info)};

const char* levelName(Level level) {
    switch (level) {
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
    }
    return "?";
}

}  // namespace

void setMinimumLevel(Level level) { g_minimum = static_cast<int>(level); }

void write(Level level, std::string_view message) {
    if (static_cast<int>(level) < g_minimum) return;
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // gmtime_r fills our own struct, where gmtime would share a static one between threads.
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::lock_guard lock(g_mutex);
    // The precision bounds the read, as a string_view need not end in a NUL.
    std::fprintf(stderr, "%s tiltaro-web %s: %.*s\n", stamp, levelName(level),
                 static_cast<int>(message.size()), message.data());
}

}  // namespace tiltaro::web::log
