// The player's keeper in the bot match: turns toward the player's finger over the desk, at the
// keepers' turning speed, within the sectors the aiming rule allows.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro {
class Camera;
}

namespace tiltaro::botmatch {

class keeperFaceMouseLocal : public Component {
public:
    Vec2 cursor{};
    Vec3 cursorWorld{};
    Camera* MainCamera = nullptr;  // falls back to the app's main camera when unset
    bool frozen = false;
    Vec3 cursorPos{};
    Vec3 keeperPos{};
    float aci = 0.0f;

    static keeperFaceMouseLocal* Instance(AppContext& app);

    void awake() override;
    void start() override;
    void update() override;

    void TurnKeeper();
    void FreezeLocal();
    void UnFreezeLocal();
};

}  // namespace tiltaro::botmatch
