/*
 * Steers a keeper by relayed angles instead of straight from the finger. On the guarding player's
 * phone update() turns the held pointer into an angle, aci, and sends it; TurnFinger() checks the
 * sender and the range and stores the angle as aciLocal, toward which update() rotates the keeper
 * by a limited step per frame. Keepers register per goal in awake(), so end has to be set before
 * that runs.
 */
#include "online/keeperFaceMouse.h"

#include <cmath>

#include "core/KeeperAim.h"
#include "core/Vars.h"
#include "online/CallGate.h"
#include "online/NetCatalogue.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace tiltaro::online {

namespace {

constexpr float kStartTurn = 80.0f;
constexpr float kInsideX = 2.8f;
constexpr float kInsideY = 4.5f;

struct Keepers {
    keeperFaceMouse* bottom = nullptr;
    keeperFaceMouse* top = nullptr;
    keeperFaceMouse*& at(DeskEnd end) { return end == DeskEnd::Bottom ? bottom : top; }
};

}  // namespace

bool isKeeperAngle(float degrees) {
    if (!std::isfinite(degrees)) return false;
    // Dropping the sign lets one test cover left and right: -20 counts as 20 and passes, 170
    // passes as near down, 90 fails. The 0.001 margin accepts an angle that rounding put just past
    // 30 or 150.
    const float a = std::fabs(wrapAngle(degrees));
    return a <= 30.0f + 1e-3f || a >= 150.0f - 1e-3f;
}

keeperFaceMouse* keeperFaceMouse::at(AppContext& app, DeskEnd end) {
    return app.service<Keepers>().at(end);
}

void keeperFaceMouse::awake() {
    app().service<Keepers>().at(end) = this;
    view_ = gameObject().getComponent<NetworkView>();
    if (!view_) {
        log().error("A keeper without a network view cannot be steered online.");
        return;
    }
    CallGate::bind(app(), *view_, rpc::TurnFinger,
                   [this](float a, const RpcInfo& from) { TurnFinger(a, from.senderNumber); });
    CallGate::bind(app(), *view_, rpc::Freeze, [this] { Freeze(); });
    CallGate::bind(app(), *view_, rpc::Unfreeze, [this] { Unfreeze(); });
}

void keeperFaceMouse::onDestroy() {
    auto& slot = app().service<Keepers>().at(end);
    // If another keeper has registered for the same goal since, its entry stays.
    if (slot == this) slot = nullptr;
}

void keeperFaceMouse::start() {
    frozen = false;
    if (!MainCamera) MainCamera = app().mainCamera();
    keeperPos = transform().position();
    cursorPos = {0.0f, 0.0f, 0.0f};
    aci = core::keeperAim(keeperPos.xy(), cursorPos.xy());
    aciLocal = aci;
    transform().setRotation(wrapAngle(rotateTowards(transform().rotation(), aci, kStartTurn)));
}

void keeperFaceMouse::update() {
    const bool defending = defendsNow(app(), end);
    showDefending(defending);
    // The sprite and colliders are already switched, so a frozen keeper still shows and hides with
    // the turn. It sends nothing and holds its rotation; TurnFinger() can still store an angle,
    // which it turns toward once thawed.
    if (frozen) return;
    if (MainCamera) {
        cursorWorld = MainCamera->screenToWorldPoint(app().input().pointerPosition());
        cursor = cursorWorld.xy();
    }
    handPosition = transform().position().xy();
    // Only the phone whose goal this keeper guards steers it.
    const bool steering = defending && end == ownEnd(app());
    if (steering && app().input().pointerHeld() && view_ && app().hasNetwork() &&
        app().network().inRoom()) {
        // A finger outside this area, say at x 3, leaves aci as it was, and the send below repeats
        // that last angle.
        if (std::fabs(cursor.x) < kInsideX && std::fabs(cursor.y) < kInsideY) {
            cursorPos = cursorWorld;
            aci = core::keeperAim(keeperPos.xy(), cursorPos.xy());
        }
        net::send(*view_, rpc::TurnFinger, aci);
    }
    const float step = core::vars(app()).KeeperSpeedMultiplier * deltaTime();
    transform().setRotation(wrapAngle(rotateTowards(transform().rotation(), aciLocal, step)));
}

void keeperFaceMouse::TurnFinger(float angle, int sender) {
    const int guardian = playerAt(app(), end);
    if (sender != guardian) {
        log().error("A keeper turn from player " + std::to_string(sender) +
                    ", who does not guard that goal, was ignored.");
        return;
    }
    if (!isKeeperAngle(angle)) {
        log().error("A keeper angle of " + std::to_string(angle) +
                    " degrees is outside the keeper's range; ignored.");
        return;
    }
    aciLocal = angle;
}

void keeperFaceMouse::FreezeLocal() {
    // Outside a room no call can be relayed, so the keeper is frozen directly.
    if (view_ && app().hasNetwork() && app().network().inRoom())
        net::send(*view_, rpc::Freeze);
    else
        Freeze();
}

void keeperFaceMouse::UnfreezeLocal() {
    if (view_ && app().hasNetwork() && app().network().inRoom())
        net::send(*view_, rpc::Unfreeze);
    else
        Unfreeze();
}

void keeperFaceMouse::showDefending(bool defending) {
    if (auto* sprite = gameObject().getComponent<SpriteRenderer>();
        sprite && sprite->enabled() != defending)
        sprite->setEnabled(defending);
    for (Collider2D* c : gameObject().getComponents<Collider2D>())
        if (c->enabled() != defending) c->setEnabled(defending);
}

}  // namespace tiltaro::online
