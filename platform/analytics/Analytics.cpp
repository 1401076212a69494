/*
 * Turns a check result into readable text, leaving out the brackets when there is no detail.
 */
#include "platform/analytics/Analytics.h"

namespace tiltaro {

std::string describe(const AnalyticsCheck& check) {
    if (check.status == AnalyticsStatus::Available) return "available";
    return check.detail.empty() ? "unavailable" : "unavailable (" + check.detail + ")";
}

}  // namespace tiltaro
