/*
 * Decides at start whether to put the rating question to the player, from two stored values: the
 * cached wins and the mark that it was asked. Showing it sets the mark at once, so closing the app
 * without answering does not bring it back. The buttons lead from the question to the invitation
 * and then to the store page.
 */
#include "backend/RateOurApp.h"

#include "backend/BackendClient.h"
#include "backend/MenuWidgets.h"
#include "backend/VersionCheck.h"
#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::backend {

void RateOurApp::start() {
    setActive(EnjoyScreen, false);
    setActive(RateScreen, false);
    IPreferences& prefs = app().prefs();
    if (!prefs.hasKey("askedtorate")) prefs.setString("askedtorate", "0");
    // Two cached wins are the least that will do: 1 is not enough.
    if (prefs.hasKey("cachedwins") && prefs.getInt("cachedwins") > 1 &&
        prefs.getString("askedtorate") == "0") {
        setActive(EnjoyScreen, true);
        SetAskedToRate();
    }
}

// Marked as asked the moment it is shown, whatever the answer.
void RateOurApp::SetAskedToRate() {
    IPreferences& prefs = app().prefs();
    prefs.setString("askedtorate", "1");
    prefs.setInt("cachedwins", 0);
    if (prefs.hasKey("id")) SetRated();
}

void RateOurApp::SetRated() {
    AppContext& a = app();
    BackendClient::of(a).send(webapi::kSetRated, {a.prefs().getString("id")},
                              gameObject().lifeToken(), [&a](const WebReply& r) {
                                  if (r.ok()) a.log().info("Rated Ok.");
                              });
}

void RateOurApp::HideEverything() {
    setActive(EnjoyScreen, false);
    setActive(RateScreen, false);
}

void RateOurApp::ActivateRateScreen() {
    setActive(EnjoyScreen, false);
    setActive(RateScreen, true);
}

void RateOurApp::SendToRate() {
    HideEverything();
    if (app().hasDevice()) app().device().openUrl(storePageAddress(app()));
}

}  // namespace tiltaro::backend
