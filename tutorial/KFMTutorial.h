// The player's keeper in the tutorial's last lesson: once the tutorial match hands over control it
// turns toward the finger, wherever that is on the screen, by at most 10 degrees a frame, within
// the keeper aiming rule's limits.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class Camera;
}

namespace tiltaro::tutorial {

class KFMTutorial : public Component {
public:
    static constexpr float kTurnPerFrame = 10.0f;  // degrees, whatever the frame time

    static KFMTutorial* Instance(AppContext& app);

    bool control = false;  // the keeper follows the finger; only ever turned on
    Camera* MainCamera = nullptr;

    void awake() override;
    void update() override;
    void onDestroy() override;
};

}  // namespace tiltaro::tutorial
