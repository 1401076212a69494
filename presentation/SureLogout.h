// The confirmation before logging out: the menu's logout button shows the panel, "no" hides it,
// "yes" logs out through the menu controller.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro::presentation {

class SureLogout : public Component {
public:
    GameObject* LogoutPanel = nullptr;

    void start() override;
    void TriggerLogout();
    void NoSorry();
    void YesLogout();
};

}  // namespace tiltaro::presentation
