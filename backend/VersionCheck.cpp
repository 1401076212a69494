/*
 * Compares the running version with the released ones the backend lists and opens one of two
 * windows. Waking hides both and sends the request; the reply handler then walks the list, where a
 * newer forced release ends the walk and a newer optional one only opens its window.
 */
#include "backend/VersionCheck.h"

#include "backend/BackendClient.h"
#include "backend/MenuWidgets.h"
#include "backend/Records.h"
#include "backend/VersionNumber.h"
#include "core/Vars.h"
#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::backend {

std::string storePageAddress(AppContext& app) {
    return "market://details?id=" + core::vars(app).storePackageId;
}

void VersionCheck::awake() {
    setActive(VersionWindow, false);
    setActive(ForceVersionWindow, false);
    CheckVersion();
}

void VersionCheck::CheckVersion() {
    AppContext& a = app();
    BackendClient::of(a).send(
        webapi::kVersionCheck, {}, gameObject().lifeToken(), [this](const WebReply& r) {
            if (r.outcome == WebOutcome::Unreadable) return;
            if (!r.ok()) {
                setActive(VersionWindow, false);
                return;
            }
            // An Ok outcome means the reply's record was parsed, so versions is filled as long as
            // the exchange's reply kind is Versions.
            const Versions* list = &*r.versions;
            const std::string& running = core::vars(app()).gameVersion;
            std::optional<double> mine = versionNumber(running);
            if (!mine) {
                log().error("The game's own version is not a number: \"" + running + "\"");
                return;
            }
            for (const Version& v : list->versions) {
                std::optional<double> released = versionNumber(v.version);
                if (!released) {
                    log().warning("Released version is not a number: \"" + v.version + "\"");
                    continue;
                }
                // An equal version is up to date: with "1.2" running, "1.2" is skipped and "1.3"
                // goes on.
                if (*released <= *mine) continue;
                // A forced release wins wherever it stands: the window an earlier optional row
                // opened is hidden, and the return keeps later rows from reopening it.
                if (v.forceupdate == 1) {
                    setActive(VersionWindow, false);
                    setActive(ForceVersionWindow, true);
                    return;
                }
                setActive(VersionWindow, true);
            }
        });
}

void VersionCheck::GoToApp() {
    if (app().hasDevice()) app().device().openUrl(storePageAddress(app()));
}

void VersionCheck::QuitApp() {
    if (app().hasDevice()) app().device().quit();
}

void VersionCheck::CloseVersionWindow() {
    setActive(VersionWindow, false);
    setActive(ForceVersionWindow, false);
}

}  // namespace tiltaro::backend
