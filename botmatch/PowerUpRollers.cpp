#include "botmatch/PowerUpRollers.h"

#include "platform/engine/AppContext.h"

namespace tiltaro::botmatch {

namespace {
constexpr float kWrapBelow = -297.0f;
constexpr float kWrapTo = 168.0f;
constexpr float kStopAt = -77.0f;
constexpr float kStopSpeed = 250.0f;

template <class Reel>
Task slideDownToStop(Reel& reel) {
    while (reel.y > kStopAt) {
        reel.y -= kStopSpeed * reel.deltaTime();
        reel.transform().localPosition = {reel.x, reel.y, reel.z};
        co_await nextFrame();
    }
}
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

PowerUpRollerSlideDownStop* PowerUpRollerSlideDownStop::Instance(AppContext& app) {
    return app.instance<PowerUpRollerSlideDownStop>();
}
void PowerUpRollerSlideDownStop::awake() { app().setInstance(this); }
void PowerUpRollerSlideDownStop::onDestroy() {
    if (app().instance<PowerUpRollerSlideDownStop>() == this)
        app().setInstance<PowerUpRollerSlideDownStop>(nullptr);
}
void PowerUpRollerSlideDownStop::start() {
    Vec3 p = transform().localPosition;
    x = p.x;
    y = p.y;
    z = p.z;
}
Task PowerUpRollerSlideDownStop::SlideDown() { return slideDownToStop(*this); }

PowerUpRollerSlideDownStopDS* PowerUpRollerSlideDownStopDS::Instance(AppContext& app) {
    return app.instance<PowerUpRollerSlideDownStopDS>();
}
void PowerUpRollerSlideDownStopDS::awake() { app().setInstance(this); }
void PowerUpRollerSlideDownStopDS::onDestroy() {
    if (app().instance<PowerUpRollerSlideDownStopDS>() == this)
        app().setInstance<PowerUpRollerSlideDownStopDS>(nullptr);
}
void PowerUpRollerSlideDownStopDS::start() {
    Vec3 p = transform().localPosition;
    x = p.x;
    y = p.y;
    z = p.z;
}
Task PowerUpRollerSlideDownStopDS::SlideDown() { return slideDownToStop(*this); }

}  // namespace tiltaro::botmatch
