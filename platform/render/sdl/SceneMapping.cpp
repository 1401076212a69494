/*
 * Reduces a camera or the UI layout to one scale and one offset, so that points of either space
 * reach window pixels through toWindow. The flag world_ decides whether the camera's position and
 * turn and the upward y axis are applied as well.
 */
#include "platform/render/sdl/SceneMapping.h"

namespace tiltaro {

SceneMapping SceneMapping::world(const CameraView& camera, int windowW, int windowH) {
    SceneMapping m;
    m.world_ = true;
    m.origin_ = camera.position;
    m.cameraRotation_ = camera.rotation;
    const float shown = visibleHalfHeight(camera.orthographicSize, windowW, windowH);
    // Keeps the division below finite when the camera's size is zero or negative.
    float halfHeight = shown > 1e-4f ? shown : 1e-4f;
    // A 900 x 1600 window with a half height of 5 gives 1600 / 10 = 160 pixels per unit.
    m.scale_ = windowH / (2.0f * halfHeight);
    m.offset_ = {windowW * 0.5f, windowH * 0.5f};
    return m;
}

SceneMapping SceneMapping::ui(int windowW, int windowH) {
    SceneMapping m;
    m.scale_ = referenceScale(windowW, windowH);
    m.offset_ = referenceToWindow({0.0f, 0.0f}, windowW, windowH);
    return m;
}

SceneMapping SceneMapping::pixels(float pixelsPerUnit) {
    SceneMapping m;
    m.scale_ = pixelsPerUnit;
    return m;
}

Vec2 SceneMapping::toWindow(Vec2 point) const {
    if (!world_) return offset_ + point * scale_;
    // Undoes the camera's turn: at 180 degrees a point to the right of the camera lands left of
    // the window's centre.
    Vec2 local = rotate(point - origin_, -cameraRotation_);
    return {offset_.x + local.x * scale_, offset_.y - local.y * scale_};
}

Vec2 SceneMapping::placeOnItem(Vec2 center, float rotationDegrees, Vec2 offsetDown) const {
    // World space has y up, so counter-clockwise is a positive turn; in the y-down UI it is
    // negative.
    if (world_) return toWindow(center + rotate({offsetDown.x, -offsetDown.y}, rotationDegrees));
    return toWindow(center + rotate(offsetDown, -rotationDegrees));
}

}  // namespace tiltaro
