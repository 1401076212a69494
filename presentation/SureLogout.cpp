/*
 * Switches an optional confirmation panel, which is skipped when unset, and looks up the menu
 * controller only at the confirmation itself.
 */
#include "presentation/SureLogout.h"

#include "backend/MenuController.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::presentation {

void SureLogout::start() {
    if (LogoutPanel) LogoutPanel->setActive(false);
}

void SureLogout::TriggerLogout() {
    if (LogoutPanel) LogoutPanel->setActive(true);
}

void SureLogout::NoSorry() {
    if (LogoutPanel) LogoutPanel->setActive(false);
}

// With no menu controller nothing is logged out; an error goes to the log.
void SureLogout::YesLogout() {
    if (auto* menu = backend::MenuController::Instance(app()))
        menu->logOut();
    else
        log().error("Logout: no menu controller");
}

}  // namespace tiltaro::presentation
