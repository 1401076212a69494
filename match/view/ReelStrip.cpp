/*
 * Both strips take their starting place in start, then change only y, scaled by frame time; the
 * endless one runs in update, the stopping one in a task that ends at rest.
 */
#include "match/view/ReelStrip.h"

#include "platform/engine/Transform.h"

namespace tiltaro::match {

void ReelStrip::start() {
    origin_ = transform().localPosition;
    y_ = origin_.y;
}

void ReelStrip::update() {
    y_ -= def_.speed * deltaTime();
    // Jumps to the fixed top, dropping any overshoot below the limit.
    if (y_ <= kWrapBelow) y_ = kWrapTo;
    transform().localPosition = {origin_.x, y_, origin_.z};
}

void StoppingReelStrip::start() {
    origin_ = transform().localPosition;
    y_ = origin_.y;
}

void StoppingReelStrip::slideDown() { startTask(Slide()); }

Task StoppingReelStrip::Slide() {
    while (y_ > kRestAt) {
        y_ -= kSpeed * deltaTime();
        transform().localPosition = {origin_.x, y_, origin_.z};
        co_await nextFrame();
    }
}

}  // namespace tiltaro::match
