// Asks the backend for the released versions when it is created and, when the running version is
// older than one of them, offers the update or, for a forced one, demands it.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace tiltaro::backend {

class VersionCheck : public Component {
public:
    GameObject* VersionWindow = nullptr;       // optional update
    GameObject* ForceVersionWindow = nullptr;  // forced update

    void awake() override;

    void CheckVersion();
    // Buttons.
    void GoToApp();
    void QuitApp();
    void CloseVersionWindow();
};

// The store page of the app: "market://details?id=" and the package id setting.
std::string storePageAddress(AppContext& app);

}  // namespace tiltaro::backend
