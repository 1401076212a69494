/*
 * Both reports go through one helper and differ only in the script they post to. The helper reads
 * the stored "id" at the time of the call, and the reply changes nothing: it is only logged.
 */
#include "backend/TutorialReports.h"

#include "backend/BackendRequest.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::backend {

namespace {
void report(AppContext& a, const char* script, std::weak_ptr<void> owner) {
    // The handler holds the app context by reference, so the context must outlive the request.
    sendBackendRequest(a, endpointFromVars(a), script, {{"playerid", a.prefs().getString("id")}},
                       std::move(owner), [&a](const HttpResult& r) {
                           if (!r.ok()) {
                               a.log().error(r.error);
                               return;
                           }
                           a.log().info("Tutorial Ok.");
                       });
}
}  // namespace

void SetMatchTutored(AppContext& app, std::weak_ptr<void> owner) {
    report(app, "setmatchtutored.php", std::move(owner));
}

void SetTutored(AppContext& app, std::weak_ptr<void> owner) {
    report(app, "settutored.php", std::move(owner));
}

}  // namespace tiltaro::backend
