// Asks a player who has just won two matches in a row to rate the app in the store, once. That it
// has asked is kept on the device and, for a logged-in player, on the backend.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro::backend {

class RateOurApp : public Component {
public:
    GameObject* EnjoyScreen = nullptr;  // the first question
    GameObject* RateScreen = nullptr;   // the invitation to rate

    void start() override;

    // Buttons.
    void HideEverything();
    void ActivateRateScreen();
    void SendToRate();

    void SetAskedToRate();
    void SetRated();
};

}  // namespace tiltaro::backend
