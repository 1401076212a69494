// The player's keeper in the tutorial's last lesson: once the lesson hands it over it turns toward
// the finger, wherever that is on the screen, by at most 10 degrees a frame, within the keeper
// aiming rule's limits.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro {
class Camera;
}

namespace tiltaro::tutorial {

class TutorialKeeper : public Component {
public:
    static constexpr float kTurnPerFrame = 10.0f;  // degrees, whatever the frame time

    struct Def {
        Camera* camera = nullptr;  // the main camera when unset
    };

    TutorialKeeper() = default;
    explicit TutorialKeeper(Def def) : def_(def) {}

    static TutorialKeeper* Instance(AppContext& app);

    // From now on the keeper follows the finger.
    void handOver() { handedOver_ = true; }
    bool handedOver() const { return handedOver_; }

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    Def def_;
    bool handedOver_ = false;
};

}  // namespace tiltaro::tutorial
