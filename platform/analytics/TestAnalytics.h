// Analytics for tests: a dependency check with a chosen outcome, and the events in order.
#pragma once

#include <string>
#include <vector>

#include "platform/analytics/Analytics.h"

namespace tiltaro {

class TestAnalytics : public IAnalytics {
public:
    AnalyticsCheck checkResult;
    std::vector<std::string> events;
    int checks = 0;

    void checkDependencies(std::function<void(const AnalyticsCheck&)> done) override {
        ++checks;
        events.emplace_back("check");
        if (done) done(checkResult);
    }
    void logLoginEvent() override { events.emplace_back("login"); }
};

}  // namespace tiltaro
