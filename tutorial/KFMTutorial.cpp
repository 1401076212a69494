/*
 * Registers itself with the app in awake() so that other code can reach it through Instance() and
 * set its control flag, which update() checks before turning the object.
 */
#include "tutorial/KFMTutorial.h"

#include "core/KeeperAim.h"
#include "platform/engine/AppContext.h"
#include "platform/render/Camera.h"

namespace tiltaro::tutorial {

KFMTutorial* KFMTutorial::Instance(AppContext& app) { return app.instance<KFMTutorial>(); }

void KFMTutorial::awake() { app().setInstance(this); }

void KFMTutorial::onDestroy() {
    // Clears the slot only while it still holds this object, so a replacement that has already
    // registered stays reachable.
    if (app().instance<KFMTutorial>() == this) app().setInstance<KFMTutorial>(nullptr);
}

void KFMTutorial::update() {
    if (!control) return;
    Camera* camera = MainCamera ? MainCamera : app().mainCamera();
    if (!camera) return;
    const Vec2 keeper = transform().position().xy();
    const Vec2 finger = camera->screenToWorldPoint(app().input().pointerPosition()).xy();
    const float aim = core::keeperAim(keeper, finger);
    transform().setRotation(wrapAngle(rotateTowards(transform().rotation(), aim, kTurnPerFrame)));
}

}  // namespace tiltaro::tutorial
