// The sound toggle: two buttons, one shown while sound is on (tapping it mutes), one while it is
// muted (tapping it unmutes). Muting is the global audio pause, so every sound stops together;
// the choice is stored under "volume" (1 on, 0 muted) and restored when a scene starts.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro::presentation {

// The stored choice applied: the audio paused or not, and the matching button of the two shown.
// Stores "volume" = 1 when it is absent.
void restoreMute(AppContext& app, GameObject* upButton, GameObject* downButton);

class VolumeUp : public Component {
public:
    GameObject* VolumeDownButton = nullptr;
    void Tap();
};

// Also restores the stored choice when its scene starts.
class VolumeDown : public Component {
public:
    GameObject* VolumeUpButton = nullptr;
    void start() override;
    void Tap();
};

}  // namespace tiltaro::presentation
