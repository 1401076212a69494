/*
 * Turns the pointer's position into a wanted angle each frame and rotates the keeper toward it by
 * a limited step. update() keeps the angle in aci and TurnKeeper() works it off, so the keeper
 * goes on turning toward the last accepted point after the pointer leaves the desk. start() sets
 * the pivot and the first angle that later frames build on.
 */
#include "botmatch/keeperFaceMouseLocal.h"

#include <cmath>

#include "core/KeeperAim.h"
#include "core/Vars.h"
#include "platform/engine/AppContext.h"
#include "platform/render/Camera.h"

namespace tiltaro::botmatch {

keeperFaceMouseLocal* keeperFaceMouseLocal::Instance(AppContext& app) {
    return app.instance<keeperFaceMouseLocal>();
}

void keeperFaceMouseLocal::awake() {
    app().setInstance(this);
    defineOperation("TurnKeeper", [this] { TurnKeeper(); });
}

void keeperFaceMouseLocal::start() {
    frozen = false;
    // The pivot is read once; later aims are measured from here even if the object moves.
    keeperPos = transform().position();
    cursorPos = {0.0f, 0.0f, 0.0f};
    aci = core::keeperAim(keeperPos.xy(), cursorPos.xy());
    transform().localRotation = aci;
}

void keeperFaceMouseLocal::update() {
    // Freezing also halts the turn toward an angle already chosen.
    if (frozen) return;
    Camera* camera = MainCamera ? MainCamera : app().mainCamera();
    if (camera) {
        cursorWorld = camera->screenToWorldPoint(app().input().pointerPosition());
        cursor = cursorWorld.xy();
        // Only a finger over the desk moves the aim.
        if (std::fabs(cursor.x) < 2.8f && std::fabs(cursor.y) < 4.5f) {
            cursorPos = cursorWorld;
            aci = core::keeperAim(keeperPos.xy(), cursorPos.xy());
        }
    }
    TurnKeeper();
}

void keeperFaceMouseLocal::TurnKeeper() {
    float maxStep = core::vars(app()).KeeperSpeedMultiplier * deltaTime();
    transform().setRotation(wrapAngle(rotateTowards(transform().rotation(), aci, maxStep)));
}

void keeperFaceMouseLocal::FreezeLocal() { frozen = true; }
void keeperFaceMouseLocal::UnFreezeLocal() { frozen = false; }

}  // namespace tiltaro::botmatch
