// The keeper finger in front of a goal of the online desk, one per goal. The phone whose player
// defends that goal turns it toward the player's finger: it sends the angle through the service,
// and both phones turn the keeper from the relayed angles, so both see the same keeper. A keeper
// shows and blocks only while its goal's player defends.
#pragma once

#include "online/DeskEnds.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro {
class Camera;
class NetworkView;
}  // namespace tiltaro

namespace tiltaro::online {

class OnlineKeeper : public Component {
public:
    // The keeper of the goal at `end`, or null.
    static OnlineKeeper* at(AppContext& app, DeskEnd end);

    struct Def {
        DeskEnd end = DeskEnd::Bottom;  // the goal it guards
        Camera* camera = nullptr;       // the screen the finger is read on; the main one if null
    };

    OnlineKeeper() = default;
    explicit OnlineKeeper(Def def) : def_(def) {}

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void TurnFinger(float angle, int sender);
    void Freeze() { frozen_ = true; }
    void Unfreeze() { frozen_ = false; }
    void FreezeLocal();
    void UnfreezeLocal();

    // The angle the keeper turns toward on this phone: the last one its guardian sent.
    float targetAngle() const { return shown_; }
    bool frozen() const { return frozen_; }

private:
    void showDefending(bool defending);
    Def def_;
    NetworkView* view_ = nullptr;
    Vec3 keeperPos_{};
    float aim_ = 0.0f;    // from the local defender's finger
    float shown_ = 0.0f;  // what the keeper turns toward on this phone
    bool frozen_ = false;
};

}  // namespace tiltaro::online
