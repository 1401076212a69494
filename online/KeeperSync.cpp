/*
 * Turns a hand toward aci, which the owner's copy works out from the pointer and the other copy
 * takes from the stream. While not frozen, fixedUpdate first refreshes the public cursor and hand
 * position on both copies, then lets the owner choose a new target, then turns by one limited
 * step.
 */
#include "online/KeeperSync.h"

#include <cmath>
#include <string>

#include "core/KeeperAim.h"
#include "online/CallGate.h"
#include "online/NetCatalogue.h"
#include "online/keeperFaceMouse.h"
#include "platform/engine/AppContext.h"
#include "platform/net/NetworkView.h"
#include "platform/render/Camera.h"

namespace tiltaro::online {

namespace {
constexpr float kInsideX = 2.8f;
constexpr float kInsideY = 4.5f;
}  // namespace

void KeeperSync::awake() {
    view_ = gameObject().getComponent<NetworkView>();
    if (!view_) return;
    CallGate::bind(app(), *view_, rpc::Freeze, [this] { Freeze(); });
    CallGate::bind(app(), *view_, rpc::Unfreeze, [this] { Unfreeze(); });
    view_->observe([this](NetStream& s) {
        if (s.isWriting()) {
            s.send(aci);
        } else if (auto a = s.receive<float>()) {
            if (isKeeperAngle(*a))
                aci = *a;
            else
                log().error("A hand angle of " + std::to_string(*a) +
                            " degrees is outside its range; ignored.");
        }
    });
}

// Until the first stream arrives the other phone's copy keeps the angle it was placed at.
void KeeperSync::start() {
    frozen = false;
    if (!MainCamera) MainCamera = app().mainCamera();
    aci = transform().rotation();
}

void KeeperSync::fixedUpdate() {
    if (frozen || !view_) return;
    if (MainCamera) {
        // Runs before the press test and on the opponent's copy too, so cursor changing doesn't
        // mean that a finger is down.
        cursorWorld = MainCamera->screenToWorldPoint(app().input().pointerPosition());
        cursor = cursorWorld.xy();
    }
    handPosition = transform().position().xy();
    if (view_->isMine()) {
        if (!app().input().pointerHeld()) return;
        // Both coordinates must lie inside: a pointer at (2.0, 4.6) leaves aci as it was, and the
        // hand goes on turning toward the earlier target.
        if (std::fabs(cursor.x) < kInsideX && std::fabs(cursor.y) < kInsideY)
            aci = core::keeperAim(handPosition, cursor);
    }
    // At 160 degrees per second a quarter turn takes about 0.56 s, whatever the fixed step.
    const float step = kTurnSpeed * app().time().fixedDeltaTime;
    transform().setRotation(wrapAngle(rotateTowards(transform().rotation(), aci, step)));
}

void KeeperSync::FreezeLocal() {
    if (view_) net::send(*view_, rpc::Freeze);
}

void KeeperSync::UnfreezeLocal() {
    if (view_) net::send(*view_, rpc::Unfreeze);
}

}  // namespace tiltaro::online
