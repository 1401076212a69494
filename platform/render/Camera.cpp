/*
 * Registers a main camera for the app, gathers the view values from the transform and converts
 * points between screen pixels and the world. Both conversions use the same size and half height,
 * so each undoes the other.
 */
#include "platform/render/Camera.h"

#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"

namespace tiltaro {

void Camera::awake() {
    // The first camera to wake stays main; later ones leave it in place.
    if (!app().mainCamera()) app().setMainCamera(this);
}

void Camera::onDestroy() {
    // Only the main camera clears the slot, so destroying another leaves it set.
    if (app().mainCamera() == this) app().setMainCamera(nullptr);
}

CameraView Camera::view() const {
    CameraView v;
    v.position = transform().position().xy();
    v.rotation = transform().rotation();
    v.orthographicSize = orthographicSize;
    v.background = background;
    return v;
}

namespace {
Vec2 screenSize(AppContext& app) {
    float w = 900.0f, h = 1600.0f;
    // Without a device, or while a side is zero, 900 by 1600 stands in and keeps the divisions
    // valid.
    if (IDevice* d = app.hasDevice() ? &app.device() : nullptr;
        d && d->screenWidth() > 0 && d->screenHeight() > 0) {
        w = static_cast<float>(d->screenWidth());
        h = static_cast<float>(d->screenHeight());
    }
    return {w, h};
}
}  // namespace

Vec3 Camera::screenToWorldPoint(Vec2 screen) const {
    Vec2 size = screenSize(app());
    float aspect = size.x / size.y;
    const float half = visibleHalfHeight(orthographicSize, int(size.x), int(size.y));
    // Screen y grows downwards, so it is flipped: at 900 by 1600, pixel (900, 0) gives (1, 1).
    Vec2 ndc{(screen.x / size.x - 0.5f) * 2.0f, (0.5f - screen.y / size.y) * 2.0f};
    Vec2 local{ndc.x * half * aspect, ndc.y * half};
    Vec2 world = transform().position().xy() + rotate(local, transform().rotation());
    return {world.x, world.y, transform().position().z};
}

Vec2 Camera::worldToScreenPoint(Vec2 world) const {
    Vec2 size = screenSize(app());
    float aspect = size.x / size.y;
    const float half = visibleHalfHeight(orthographicSize, int(size.x), int(size.y));
    // Undoes the camera's position first, then its rotation, the reverse of screenToWorldPoint.
    Vec2 local = rotate(world - transform().position().xy(), -transform().rotation());
    Vec2 ndc{local.x / (half * aspect), local.y / half};
    return {(ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y};
}

}  // namespace tiltaro
