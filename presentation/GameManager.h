// Fixes the screen resolution to the 900 x 1600 portrait reference (full screen on Android) and
// keeps a player name typed into its field.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class InputField;
}

namespace tiltaro::presentation {

class GameManager : public Component {
public:
    InputField* NameInput = nullptr;

    void awake() override;
    void start() override;

    void ChangeName();
    void LoadSinglePlayer();
    void LoadMultiplayer();
};

}  // namespace tiltaro::presentation
