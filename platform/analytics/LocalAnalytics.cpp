/*
 * Opens the event file afresh for each write and closes it again, so no handle is kept between
 * events. The check uses the same append mode as the later writes, so it tests what logging will
 * need.
 */
#include "platform/analytics/LocalAnalytics.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/engine/Log.h"

namespace tiltaro {

namespace {
// Formats in UTC whatever the local time zone; the epoch gives "1970-01-01T00:00:00Z", 20
// characters.
std::string isoTime(std::chrono::system_clock::time_point t) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}
}  // namespace

LocalAnalytics::LocalAnalytics(std::string path, Log& log, Clock clock)
    : path_(std::move(path)), log_(log), clock_(std::move(clock)) {}

void LocalAnalytics::checkDependencies(std::function<void(const AnalyticsCheck&)> done) {
    std::error_code ec;
    std::filesystem::path file(path_);
    // A bare file name has no folder to create. The error code is ignored because the open below
    // decides the outcome.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(path_, std::ios::app);
    AnalyticsCheck check;
    if (!out) check = {AnalyticsStatus::Unavailable, "cannot write " + path_};
    if (done) done(check);
}

void LocalAnalytics::logLoginEvent() {
    if (!append("login")) log_.error("analytics: cannot append to " + path_);
}

bool LocalAnalytics::append(const std::string& event) {
    std::ofstream out(path_, std::ios::app);
    if (!out) return false;
    // Event names are our own constants: nothing in them needs escaping.
    out << "{\"time\":\"" << isoTime(clock_()) << "\",\"event\":\"" << event << "\"}\n";
    // Flushing first lets a failed write show in the stream state returned below.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace tiltaro
