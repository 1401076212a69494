/*
 * Moves the pointing image along two repeating strokes, each run by its own frame-by-frame task.
 * awake registers the component as the app's instance, and start begins the flick loop by itself,
 * while the energy loop waits until strokeToEnergy has stored its two ends. Each loop reads its
 * stop flag only after a complete stroke, then pauses before the next.
 */
#include "tutorial/GuideFinger.h"

#include "platform/engine/AppContext.h"

namespace tiltaro::tutorial {

namespace {
constexpr float kFlickX = 0.28f;
constexpr float kGestureZ = -2.0f;
constexpr float kPauseBetweenStrokes = 0.5f;

float blend(float from, float to, float t) { return from + (to - from) * t; }
}  // namespace

GuideFinger* GuideFinger::Instance(AppContext& app) { return app.instance<GuideFinger>(); }

void GuideFinger::awake() { app().setInstance(this); }

void GuideFinger::onDestroy() {
    // Another finger may have registered since; its entry must survive this one's destruction.
    if (app().instance<GuideFinger>() == this) app().setInstance<GuideFinger>(nullptr);
}

void GuideFinger::start() {
    energyStopped_ = false;
    strokeFlicks();
}

void GuideFinger::strokeFlicks() {
    // Cleared before the task starts; a flag left set would end the loop after one stroke.
    flicksStopped_ = false;
    startTask(FlickLoop());
}

void GuideFinger::strokeToEnergy(Vec3 from, Vec3 to) {
    energyFrom_ = from;
    energyTo_ = to;
    startTask(EnergyLoop());
}

Task GuideFinger::FlickLoop() {
    while (true) {
        for (float k = 0.0f; k < kStrokeSeconds;) {
            if (def_.gesture)
                def_.gesture->transform().setPosition(
                    {kFlickX, blend(kFlickFrom, kFlickTo, k / kStrokeSeconds), kGestureZ});
            k += deltaTime();
            co_await nextFrame();
        }
        if (flicksStopped_) co_return;
        co_await seconds(kPauseBetweenStrokes);
    }
}

Task GuideFinger::EnergyLoop() {
    while (true) {
        for (float k = 0.0f; k < kStrokeSeconds;) {
            const float t = k / kStrokeSeconds;
            // Writes local coordinates, as strokeToEnergy's ends are given.
            if (def_.gesture)
                def_.gesture->transform().localPosition = {blend(energyFrom_.x, energyTo_.x, t),
                                                           blend(energyFrom_.y, energyTo_.y, t),
                                                           blend(energyFrom_.z, energyTo_.z, t)};
            k += deltaTime();
            co_await nextFrame();
        }
        if (energyStopped_) co_return;
        co_await seconds(kPauseBetweenStrokes);
    }
}

}  // namespace tiltaro::tutorial
