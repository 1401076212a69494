/*
 * Moves a guide object with two coroutine loops, one through setPosition() and one through
 * localPosition. Each plays a stroke, tests its stop flag, then pauses and repeats. start() resets
 * the flags, duration and flick range before launching the flick loop, so earlier values for these
 * are lost. Both loops drive the same object and neither stops the other.
 */
#include "tutorial/TutorialManager.h"

#include "platform/engine/AppContext.h"

namespace tiltaro::tutorial {

namespace {
constexpr float kFlickX = 0.28f;
constexpr float kGestureZ = -2.0f;
constexpr float kPauseBetweenStrokes = 0.5f;

float blend(float from, float to, float t) { return from + (to - from) * t; }
}  // namespace

TutorialManager* TutorialManager::Instance(AppContext& app) {
    return app.instance<TutorialManager>();
}

void TutorialManager::awake() { app().setInstance(this); }

void TutorialManager::onDestroy() {
    if (app().instance<TutorialManager>() == this) app().setInstance<TutorialManager>(nullptr);
}

void TutorialManager::start() {
    firstShotTaken = false;
    EnergyGot = false;
    GestureDuration = 1.0f;
    ShootGestureFirstFloat = -3.4f;
    ShootGestureLastFloat = 0.76f;
    ShootTheBall();
}

void TutorialManager::ShootTheBall() { startTask(FlickLoop()); }

void TutorialManager::Collect() { startTask(EnergyLoop()); }

Task TutorialManager::FlickLoop() {
    while (true) {
        float k = 0.0f;
        // The stroke ends once k reaches the duration, so the exact end point is not drawn. A
        // duration of 0 skips the body and its division.
        while (k < GestureDuration) {
            if (Gesture)
                Gesture->transform().setPosition(
                    {kFlickX,
                     blend(ShootGestureFirstFloat, ShootGestureLastFloat, k / GestureDuration),
                     kGestureZ});
            k += deltaTime();
            co_await nextFrame();
        }
        // A flag set during the pause below still lets one more full stroke play.
        if (firstShotTaken) co_return;
        co_await seconds(kPauseBetweenStrokes);
    }
}

Task TutorialManager::EnergyLoop() {
    while (true) {
        float k = 0.0f;
        while (k < GestureDuration) {
            // The end points are read again each frame, so changing them mid-stroke bends the path
            // at once.
            const float t = k / GestureDuration;
            if (Gesture)
                Gesture->transform().localPosition = {blend(coinx, collectiblex, t),
                                                      blend(coiny, collectibley, t),
                                                      blend(coinz, collectiblez, t)};
            k += deltaTime();
            co_await nextFrame();
        }
        if (EnergyGot) co_return;
        co_await seconds(kPauseBetweenStrokes);
    }
}

}  // namespace tiltaro::tutorial
