/*
 * Registers the keeper as the app's instance and, once handed over, turns its object a step toward
 * the pointer each update.
 */
#include "tutorial/TutorialKeeper.h"

#include "core/KeeperAim.h"
#include "platform/engine/AppContext.h"
#include "platform/render/Camera.h"

namespace tiltaro::tutorial {

TutorialKeeper* TutorialKeeper::Instance(AppContext& app) { return app.instance<TutorialKeeper>(); }

void TutorialKeeper::awake() { app().setInstance(this); }

void TutorialKeeper::onDestroy() {
    // A newer keeper may hold the slot by now, and clearing it would unregister that one.
    if (app().instance<TutorialKeeper>() == this) app().setInstance<TutorialKeeper>(nullptr);
}

void TutorialKeeper::update() {
    if (!handedOver_) return;
    Camera* camera = def_.camera ? def_.camera : app().mainCamera();
    if (!camera) return;
    const Vec2 keeper = transform().position().xy();
    const Vec2 finger = camera->screenToWorldPoint(app().input().pointerPosition()).xy();
    const float aim = core::keeperAim(keeper, finger);
    // An aim 35 degrees away takes four frames: 10, 10, 10, then 5.
    transform().setRotation(wrapAngle(rotateTowards(transform().rotation(), aim, kTurnPerFrame)));
}

}  // namespace tiltaro::tutorial
