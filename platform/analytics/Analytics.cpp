#include "platform/analytics/Analytics.h"

#include "platform/engine/AppContext.h"

namespace tiltaro {

namespace {
struct AnalyticsSlot {
    std::unique_ptr<IAnalytics> provider;
};
}  // namespace

std::string describe(const AnalyticsCheck& check) {
    if (check.status == AnalyticsStatus::Available) return "available";
    return check.detail.empty() ? "unavailable" : "unavailable (" + check.detail + ")";
}

IAnalytics* analytics(AppContext& app) { return app.service<AnalyticsSlot>().provider.get(); }

void setAnalytics(AppContext& app, std::unique_ptr<IAnalytics> provider) {
    app.service<AnalyticsSlot>().provider = std::move(provider);
}

}  // namespace tiltaro
