#include "backend/TutorialReports.h"

#include "backend/BackendRequest.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::backend {

namespace {
void report(AppContext& a, const webapi::Exchange<1>& exchange, std::weak_ptr<void> owner) {
    sendExchange(a, endpointFromVars(a), exchange, {a.prefs().getString("id")}, std::move(owner),
                 [&a](const HttpResult& r) {
                     if (!r.ok()) {
                         a.log().error(r.error);
                         return;
                     }
                     a.log().info("Tutorial Ok.");
                 });
}
}  // namespace

void SetMatchTutored(AppContext& app, std::weak_ptr<void> owner) {
    report(app, webapi::kSetMatchTutored, std::move(owner));
}

void SetTutored(AppContext& app, std::weak_ptr<void> owner) {
    report(app, webapi::kSetTutored, std::move(owner));
}

}  // namespace tiltaro::backend
