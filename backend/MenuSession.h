// What the menu keeps for one run of the app, across its visits.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/AppContext.h"

namespace tiltaro::backend {

struct MenuSession {
    // The next menu start checks the stored login with the backend.
    bool firstRun = true;
    // The address of the last reset-code request.
    std::optional<std::string> forgot_mail;
    // The stored login could not be checked in this run of the app (no connection, no answer):
    // the menu shows the stored profile and tries again at its next start.
    bool loginUnconfirmed = false;
};

inline MenuSession& menuSession(AppContext& app) { return app.service<MenuSession>(); }

}  // namespace tiltaro::backend
