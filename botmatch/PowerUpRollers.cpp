/*
 * Moves the reel strips down by frame time, either in an endless loop or once until they stop.
 * Positions are rebuilt from the x, y and z fields that start reads, so outside changes to the
 * local position are overwritten.
 */
#include "botmatch/PowerUpRollers.h"

#include "platform/engine/AppContext.h"

namespace tiltaro::botmatch {

namespace {
constexpr float kWrapBelow = -297.0f;
constexpr float kWrapTo = 168.0f;
constexpr float kStopAt = -77.0f;
constexpr float kStopSpeed = 250.0f;
}  // namespace

void PowerUpRollerSlideDown::start() {
    Vec3 p = transform().localPosition;
    x = p.x;
    y = p.y;
    z = p.z;
}

void PowerUpRollerSlideDown::update() {
    y -= speed() * deltaTime();
    if (y <= kWrapBelow) y = kWrapTo;
    transform().localPosition = {x, y, z};
}

template <class Self>
Task StoppingReel<Self>::SlideDown() {
    while (y > kStopAt) {
        y -= kStopSpeed * deltaTime();
        transform().localPosition = {x, y, z};
        co_await nextFrame();
    }
}

// SlideDown is defined in this source file, so a new stopping reel needs its own line here to
// link.
template class StoppingReel<PowerUpRollerSlideDownStop>;
template class StoppingReel<PowerUpRollerSlideDownStopDS>;

}  // namespace tiltaro::botmatch
