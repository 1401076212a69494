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

class keeperFaceMouse : public Component {
public:
    // The keeper of the goal at `end`, or null.
    static keeperFaceMouse* at(AppContext& app, DeskEnd end);

    DeskEnd end = DeskEnd::Bottom;
    Vec3 keeperPos{};
    Vec3 cursorPos{};
    Vec3 cursorWorld{};
    Vec2 cursor{};
    Vec2 handPosition{};
    float aci = 0.0f;       // from the local defender's finger
    float aciLocal = 0.0f;  // what the keeper turns toward on this phone
    bool frozen = false;
    Camera* MainCamera = nullptr;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void TurnFinger(float angle, int sender);
    void Freeze() { frozen = true; }
    void Unfreeze() { frozen = false; }
    void FreezeLocal();
    void UnfreezeLocal();

private:
    void showDefending(bool defending);
    NetworkView* view_ = nullptr;
};

// Whether an angle is one the keeper aiming rule can give: within 30 degrees of up or of down.
bool isKeeperAngle(float degrees);

}  // namespace tiltaro::online
