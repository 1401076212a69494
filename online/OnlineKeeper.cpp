/*
 * Steers a goal's keeper by a round trip through the network. On the guarding player's phone
 * update turns the held finger into aim_ and sends it; TurnFinger, on both phones, checks sender
 * and range and stores the angle in shown_, toward which update then rotates the keeper at a
 * limited speed. Each keeper registers itself by goal end in a shared Keepers service, where at()
 * finds it.
 */
#include "online/OnlineKeeper.h"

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
// Half extents, in world units around the origin, of the area where a finger changes the aim.
constexpr float kInsideX = 2.8f;
constexpr float kInsideY = 4.5f;

struct Keepers {
    OnlineKeeper* bottom = nullptr;
    OnlineKeeper* top = nullptr;
    // Returns a reference so that awake and onDestroy can write the slot through it.
    OnlineKeeper*& at(DeskEnd end) { return end == DeskEnd::Bottom ? bottom : top; }
};

}  // namespace

OnlineKeeper* OnlineKeeper::at(AppContext& app, DeskEnd end) {
    return app.service<Keepers>().at(end);
}

void OnlineKeeper::awake() {
    app().service<Keepers>().at(def_.end) = this;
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

void OnlineKeeper::onDestroy() {
    auto& slot = app().service<Keepers>().at(def_.end);
    // Clears the slot only if it still holds this keeper, so one registered later for the same
    // goal stays.
    if (slot == this) slot = nullptr;
}

void OnlineKeeper::start() {
    frozen_ = false;
    if (!def_.camera) def_.camera = app().mainCamera();
    keeperPos_ = transform().position();
    // The first aim is at the origin; shown_ starts equal to it, so update finishes whatever the
    // first turn of at most 80 degrees leaves over.
    aim_ = core::keeperAim(keeperPos_.xy(), {0.0f, 0.0f});
    shown_ = aim_;
    transform().setRotation(wrapAngle(rotateTowards(transform().rotation(), aim_, kStartTurn)));
}

void OnlineKeeper::update() {
    const bool defending = defendsNow(app(), def_.end);
    showDefending(defending);
    // Placed after showDefending, so a frozen keeper still appears and vanishes with the turns.
    // TurnFinger keeps storing angles meanwhile, and the keeper turns to the latest once unfrozen.
    if (frozen_) return;
    // Only the phone whose goal this keeper guards steers it.
    const bool steering = defending && def_.end == ownEnd(app());
    if (steering && def_.camera && app().input().pointerHeld() && view_ && app().hasNetwork() &&
        app().network().inRoom()) {
        const Vec2 finger = def_.camera->screenToWorldPoint(app().input().pointerPosition()).xy();
        // A finger outside the area leaves aim_ as it was, and that last angle is sent again.
        // shown_ is not touched here: this phone too waits for the relayed call.
        if (std::fabs(finger.x) < kInsideX && std::fabs(finger.y) < kInsideY)
            aim_ = core::keeperAim(keeperPos_.xy(), finger);
        net::send(*view_, rpc::TurnFinger, aim_);
    }
    // Degrees for this frame: a multiplier of 200 and a frame of 0.02 s allow 4.
    const float step = core::vars(app()).KeeperSpeedMultiplier * deltaTime();
    transform().setRotation(wrapAngle(rotateTowards(transform().rotation(), shown_, step)));
}

void OnlineKeeper::TurnFinger(float angle, int sender) {
    const int guardian = playerAt(app(), def_.end);
    if (sender != guardian) {
        log().error("A keeper turn from player " + std::to_string(sender) +
                    ", who does not guard that goal, was ignored.");
        return;
    }
    if (!core::isKeeperAngle(angle)) {
        log().error("A keeper angle of " + std::to_string(angle) +
                    " degrees is outside the keeper's range; ignored.");
        return;
    }
    shown_ = angle;
}

void OnlineKeeper::FreezeLocal() {
    // In a room the call goes to all, this phone included, so Freeze runs here on its arrival;
    // only without a room is it called directly.
    if (view_ && app().hasNetwork() && app().network().inRoom())
        net::send(*view_, rpc::Freeze);
    else
        Freeze();
}

void OnlineKeeper::UnfreezeLocal() {
    if (view_ && app().hasNetwork() && app().network().inRoom())
        net::send(*view_, rpc::Unfreeze);
    else
        Unfreeze();
}

void OnlineKeeper::showDefending(bool defending) {
    if (auto* sprite = gameObject().getComponent<SpriteRenderer>();
        sprite && sprite->enabled() != defending)
        sprite->setEnabled(defending);
    // All colliders follow the defending state, so a hidden keeper does not block the coin.
    for (Collider2D* c : gameObject().getComponents<Collider2D>())
        if (c->enabled() != defending) c->setEnabled(defending);
}

}  // namespace tiltaro::online
