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

class HandAim : public Component {
public:
    static constexpr float kTurnSpeed = 160.0f;  // degrees per second

    struct Def {
        Camera* camera = nullptr;  // the screen the finger is read on; the main one if null
    };

    HandAim() = default;
    explicit HandAim(Def def) : def_(def) {}

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    void Freeze() { frozen_ = true; }
    void Unfreeze() { frozen_ = false; }
    void FreezeLocal();
    void UnfreezeLocal();

private:
    Def def_;
    NetworkView* view_ = nullptr;
    float aim_ = 0.0f;  // the angle the hand turns toward, degrees
    bool frozen_ = false;
};

}  // namespace tiltaro::online
