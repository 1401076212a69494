/*
 * Writes time-stamped lines to stderr, thinned out by a token bucket. write() filters by level and
 * formats the time without a lock, then takes g_mutex, which guards the bucket and the count of
 * dropped lines. A line that gets no token is only counted, and the next line that gets one prints
 * that count first.
 */
#include "Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace tiltaro::web::log {
namespace {

std::mutex g_mutex;
// Atomic because write() reads it before taking g_mutex.
std::atomic<int> g_minimum{static_cast<int>(Level::Info)};

const char* levelName(Level level) {
    switch (level) {
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
    }
    return "?";
}

// At most kRate lines a second on average (kBurst at once): under a flood of refusals the log
// says how many lines it left out instead of filling the disk and holding every thread up.
constexpr double kRate = 200, kBurst = 1000;
double g_tokens = kBurst;
std::chrono::steady_clock::time_point g_refilled = std::chrono::steady_clock::now();
unsigned long long g_dropped = 0;

// Call with g_mutex held. The time since the last call, refused or not, refills the bucket: empty,
// it holds 0.5 x 200 = 100 tokens after half a second and is full at 1000 after five.
bool spend() {
    auto now = std::chrono::steady_clock::now();
    g_tokens = std::min(kBurst,
                        g_tokens + std::chrono::duration<double>(now - g_refilled).count() * kRate);
    g_refilled = now;
    if (g_tokens < 1) return false;
    g_tokens -= 1;
    return true;
}

void print(const char* stamp, const char* level, std::string_view message) {
    // The precision bounds the message, which as a string_view need not end in a NUL.
    std::fprintf(stderr, "%s tiltaro-web %s: %.*s\n", stamp, level,
                 static_cast<int>(message.size()), message.data());
}

}  // namespace

void setMinimumLevel(Level level) { g_minimum = static_cast<int>(level); }

void write(Level level, std::string_view message) {
    if (static_cast<int>(level) < g_minimum) return;
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::lock_guard lock(g_mutex);
    if (!spend()) {
        ++g_dropped;
        return;
    }
    if (g_dropped > 0) {
        print(stamp, "warning",
              std::to_string(g_dropped) + " log lines left out (more than " +
                  std::to_string(static_cast<int>(kRate)) + " a second)");
        g_dropped = 0;
    }
    print(stamp, levelName(level), message);
}

}  // namespace tiltaro::web::log
