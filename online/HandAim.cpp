/*
 * Turns a hand toward aim_, an angle that the owner's copy computes from the finger and the other
 * copy receives through the view's stream. The freeze calls and the stream are bound in awake,
 * start takes the placed rotation as the first target, and fixedUpdate turns at a limited speed.
 * Without a NetworkView this component leaves the hand alone.
 */
#include "online/HandAim.h"

#include <cmath>
#include <string>

#include "core/KeeperAim.h"
#include "online/CallGate.h"
#include "online/NetCatalogue.h"
#include "online/OnlineKeeper.h"
#include "platform/engine/AppContext.h"
#include "platform/net/NetworkView.h"
#include "platform/render/Camera.h"

namespace tiltaro::online {

namespace {
constexpr float kInsideX = 2.8f;
constexpr float kInsideY = 4.5f;
}  // namespace

void HandAim::awake() {
    view_ = gameObject().getComponent<NetworkView>();
    if (!view_) return;
    CallGate::bind(app(), *view_, rpc::Freeze, [this] { Freeze(); });
    CallGate::bind(app(), *view_, rpc::Unfreeze, [this] { Unfreeze(); });
    view_->observe([this](NetStream& s) {
        if (s.isWriting()) {
            s.send(aim_);
        } else if (auto a = s.receive<float>()) {
            if (core::isKeeperAngle(*a))
                aim_ = *a;
            else
                log().error("A hand angle of " + std::to_string(*a) +
                            " degrees is outside its range; ignored.");
        }
    });
}

// Until the first stream arrives the other phone's copy keeps the angle it was placed at.
void HandAim::start() {
    frozen_ = false;
    if (!def_.camera) def_.camera = app().mainCamera();
    aim_ = transform().rotation();
}

void HandAim::fixedUpdate() {
    if (frozen_ || !view_) return;
    if (view_->isMine()) {
        // Lifting the finger stops the owner's hand at once, even short of aim_, while the other
        // copy keeps turning until it reaches the streamed angle.
        if (!app().input().pointerHeld() || !def_.camera) return;
        const Vec2 finger = def_.camera->screenToWorldPoint(app().input().pointerPosition()).xy();
        if (std::fabs(finger.x) < kInsideX && std::fabs(finger.y) < kInsideY)
            aim_ = core::keeperAim(transform().position().xy(), finger);
    }
    // With a fixed step of 0.02 s this allows 3.2 degrees a step, so a turn of 32 degrees takes
    // ten.
    const float step = kTurnSpeed * app().time().fixedDeltaTime;
    transform().setRotation(wrapAngle(rotateTowards(transform().rotation(), aim_, step)));
}

// Sends the call without setting frozen_ here; the flag changes where the handler bound in awake
// receives it.
void HandAim::FreezeLocal() {
    if (view_) net::send(*view_, rpc::Freeze);
}

void HandAim::UnfreezeLocal() {
    if (view_) net::send(*view_, rpc::Unfreeze);
}

}  // namespace tiltaro::online
