/*
 * Moves the camera one sideways step at a time, choosing the next x from the current one, so the
 * position itself remembers the phase.
 */
#include "core/CameraShake.h"

#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

namespace tiltaro::core {

Task shakeCamera(Camera* camera, int limit) {
    int counter = 0;
    while (camera) {
        Transform& cam = camera->transform();
        Vec3 p = cam.position();
        // Any other x, say 0.02, goes to 0 first and joins the cycle on the next step.
        float x = p.x == 0.0f ? 0.05f : p.x == 0.05f ? -0.05f : p.x == -0.05f ? 0.05f : 0.0f;
        cam.setPosition({x, p.y, -10.0f});
        if (counter > limit) {
            cam.setPosition({0.0f, p.y, -10.0f});
            co_return;
        }
        ++counter;
        co_await seconds(0.01f);
    }
}

}  // namespace tiltaro::core
