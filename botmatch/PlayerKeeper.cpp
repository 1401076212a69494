/*
 * Turns the player's keeper in two steps each frame: the pointer's place on the desk sets the
 * wanted angle, then the rotation moves toward it by a limited step. The wanted angle is kept
 * between frames, so the keeper goes on turning after the finger leaves the desk. The match is
 * only asked whether the keeper is frozen.
 */
#include "botmatch/PlayerKeeper.h"

#include <cmath>

#include "botmatch/BotMatchManager.h"
#include "core/KeeperAim.h"
#include "core/Vars.h"
#include "match/Match.h"
#include "platform/engine/AppContext.h"
#include "platform/render/Camera.h"

namespace tiltaro::botmatch {

namespace {
// Only a finger over the desk moves the aim.
bool overTheDesk(Vec2 p) { return std::fabs(p.x) < 2.8f && std::fabs(p.y) < 4.5f; }
}  // namespace

PlayerKeeper* PlayerKeeper::Instance(AppContext& app) { return app.instance<PlayerKeeper>(); }

void PlayerKeeper::awake() {
    app().setInstance(this);
    if (auto* manager = BotMatchManager::Instance(app())) match_ = &manager->match();
}

void PlayerKeeper::onDestroy() {
    if (app().instance<PlayerKeeper>() == this) app().setInstance<PlayerKeeper>(nullptr);
}

bool PlayerKeeper::frozen() const {
    // match_ points into the manager, so the manager's presence is checked before the match is
    // asked.
    return match_ && BotMatchManager::Instance(app()) && match_->keeperFrozen(match::Side::Own);
}

// At once toward the desk's centre, without the speed limit.
void PlayerKeeper::start() {
    // The position is read once here and serves as the pivot for every later aim, so moving the
    // keeper afterwards would not change its aim.
    keeperPos_ = transform().position();
    aci_ = core::keeperAim(keeperPos_.xy(), {0.0f, 0.0f});
    transform().localRotation = aci_;
}

void PlayerKeeper::update() {
    // Leaves before the pointer is read, so finger moves made while frozen do not change the
    // wanted angle.
    if (frozen()) return;
    Camera* camera = def_.camera ? def_.camera : app().mainCamera();
    if (camera) {
        const Vec2 finger = camera->screenToWorldPoint(app().input().pointerPosition()).xy();
        if (overTheDesk(finger)) aci_ = core::keeperAim(keeperPos_.xy(), finger);
    }
    turn();
}

void PlayerKeeper::turn() {
    // Scaling by the frame time keeps the turning speed independent of the frame rate: a
    // multiplier of 200 and a frame of 0.02 seconds allow a step of 4.
    const float maxStep = core::vars(app()).KeeperSpeedMultiplier * deltaTime();
    transform().setRotation(wrapAngle(rotateTowards(transform().rotation(), aci_, maxStep)));
}

}  // namespace tiltaro::botmatch
