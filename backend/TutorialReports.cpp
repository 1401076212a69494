/*
 * Both reports go through one helper and differ only in the exchange sent; the reply is at most
 * logged.
 */
#include "backend/TutorialReports.h"

#include "backend/BackendClient.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::backend {

namespace {
void report(AppContext& a, const webapi::Exchange<1>& exchange, std::weak_ptr<void> owner) {
    // The id is read when the report is sent. The handler captures the app context alone, so it
    // needs nothing from the owner.
    BackendClient::of(a).send(exchange, {a.prefs().getString("id")}, std::move(owner),
                              [&a](const WebReply& r) {
                                  if (r.ok()) a.log().info("Tutorial Ok.");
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
