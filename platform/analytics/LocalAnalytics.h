// Analytics kept on the device: each event is appended as one JSON line (UTC time and event name)
// to a file. The dependency check tells whether that file can be written.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/analytics/Analytics.h"

namespace tiltaro {

class Log;

class LocalAnalytics : public IAnalytics {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    LocalAnalytics(
        std::string path, Log& log, Clock clock = [] { return std::chrono::system_clock::now(); });

    void checkDependencies(std::function<void(const AnalyticsCheck&)> done) override;
    void logLoginEvent() override;

    const std::string& path() const { return path_; }

private:
    bool append(const std::string& event);

    std::string path_;
    Log& log_;
    Clock clock_;
};

}  // namespace tiltaro
