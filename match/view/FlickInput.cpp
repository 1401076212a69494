/*
 * Turns the pointer's press, movement and release into a flick, with one step() call a frame. The
 * press stores pressedAt_ and sets dragging_; both last across frames until the release turns the
 * distance to finger_ into a force.
 */
#include "match/view/FlickInput.h"

#include "core/ShotMechanics.h"
#include "platform/engine/AppContext.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/UiInput.h"

namespace tiltaro::match {

GameObject* FlickInput::pressedCoin(AppContext& app, Vec2 at) {
    if (!app.input().pointerPressedThisFrame() || !app.hasPhysics()) return nullptr;
    // A tap on a panel or button drawn over the coin belongs to the UI, not to a flick.
    if (app.service<UiInput>().pressOnUi(app)) return nullptr;
    GameObject* coin = nullptr;
    // The circle may take in several colliders; the last one tagged "coin" wins.
    for (Collider2D* c : app.physics().overlapCircleAll(at, core::ShotMechanics::kPressRadius))
        if (c->gameObject().compareTag("coin")) coin = &c->gameObject();
    return coin;
}

Vec2 FlickInput::force(Vec2 releasedAt) const {
    return core::ShotMechanics::flickForce(pressedAt_, releasedAt, forcePerUnit_);
}

FlickInput::Step FlickInput::step(AppContext& app, const core::ShotMechanics& m,
                                  const GameObject& coin, bool mayStart, bool mayAim) {
    Step s;
    // Must come before the press test, which looks for the coin at finger_. Without a camera the
    // previous position stays.
    if (m.camera) finger_ = m.pointerWorld(app);
    if (GameObject* pressed = pressedCoin(app, finger_); pressed && mayStart) {
        pressedAt_ = finger_;
        dragging_ = true;
        s.pressed = pressed;
    }
    Input& in = app.input();
    const Vec2 moved = in.pointerDelta();
    // The line is redrawn only in frames where the pointer moved.
    if (in.pointerHeld() && dragging_ && (moved.x != 0.0f || moved.y != 0.0f) && mayAim)
        m.drawAimLine(coin.transform().position(), force(finger_));
    if (in.pointerReleasedThisFrame() && dragging_ && mayAim) {
        dragging_ = false;
        s.flick = force(finger_);
        m.hideAimLine();
    }
    return s;
}

}  // namespace tiltaro::match
