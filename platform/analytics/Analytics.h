// The analytics service: a start-up check of what it needs on the device, and its standard login
// event. The host installs one provider per app context in its registry
// (app.registry().install<IAnalytics>(...)); without one nothing is recorded.
#pragma once

#include <functional>
#include <string>

namespace tiltaro {

enum class AnalyticsStatus { Available, Unavailable };

struct AnalyticsCheck {
    AnalyticsStatus status = AnalyticsStatus::Available;
    std::string detail;  // why it is unavailable
};

// "available", or "unavailable" with the detail.
std::string describe(const AnalyticsCheck& check);

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    // `done` runs once the check is over, possibly before this returns.
    virtual void checkDependencies(std::function<void(const AnalyticsCheck&)> done) = 0;
    // The service's standard login event.
    virtual void logLoginEvent() = 0;
};

}  // namespace tiltaro
