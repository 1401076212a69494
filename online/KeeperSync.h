// On each player's hand (the object every phone places for its player when it enters the room):
// the owner's copy turns the hand toward the player's finger and streams the angle; the copy on
// the other phone turns toward the streamed angle, so both phones show the hand alike.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro {
class Camera;
class NetworkView;
}  // namespace tiltaro

namespace tiltaro::online {

class KeeperSync : public Component {
public:
    static constexpr float kTurnSpeed = 160.0f;  // degrees per second

    Vec2 cursor{};
    Vec3 cursorWorld{};
    Vec2 handPosition{};
    float aci = 0.0f;
    bool frozen = false;
    Camera* MainCamera = nullptr;

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    void Freeze() { frozen = true; }
    void Unfreeze() { frozen = false; }
    void FreezeLocal();
    void UnfreezeLocal();

private:
    NetworkView* view_ = nullptr;
};

}  // namespace tiltaro::online
