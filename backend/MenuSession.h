// What the menu keeps for one run of the app, across its controllers.
#pragma once

#include <optional>
#include <string>

namespace tiltaro::backend {

struct MenuSession {
    // The next menu start checks the stored login with the backend.
    bool firstRun = true;
    // The address of the last reset-code request.
    std::optional<std::string> forgot_mail;
};

}  // namespace tiltaro::backend
