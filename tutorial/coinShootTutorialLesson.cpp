// The lesson script of the tutorial match: the timed steps that the goals and the energy start.
#include "match/view/ReelStrip.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/Widgets.h"
#include "tutorial/KFMTutorial.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/coinShootTutorial.h"

namespace tiltaro::tutorial {

namespace {

constexpr float kFillSeconds = 1.5f;
constexpr float kGestureY = 0.6f;  // the keeper gesture's sideways sweep
constexpr float kGestureZ = -2.0f;
constexpr float kSweepHalfWidth = 1.7f;
constexpr float kSweepSpeed = 5.0f;  // world units per second
constexpr float kSweepPause = 0.2f;
constexpr Vec3 kEnergyStrokeStart{0.0f, -3.0f, -2.0f};
constexpr Vec2 kEnergyStrokeReach{0.5f, -0.5f};  // from the energy to where the stroke ends
constexpr Vec3 kHandInPlay{-0.13f, -5.5f, -2.0f};
constexpr Vec2 kKeeperPromptAt{-0.7f, 380.0f};

// Shows the one strip of a roll and hides the other two.
void showOnly(GameObject* shown, GameObject* a, GameObject* b, GameObject* c) {
    // With null as shown, the existing strips are all hidden; Collected clears the reel this way.
    for (GameObject* strip : {a, b, c}) setActive(strip, strip == shown);
}

void slideDown(GameObject* strip) {
    if (auto* reel = strip ? strip->getComponent<match::StoppingReelStrip>() : nullptr)
        reel->slideDown();
}

}  // namespace

// The coin stays locked for about 3.5 seconds: one before the meter appears, one before it fills
// and 1.5 of filling. ScoreAgain unlocks it.
Task coinShootTutorial::FirstScore() {
    active = false;
    co_await seconds(1.0f);
    setActive(PowerUpShader, true);
    co_await seconds(1.0f);
    // The filling runs as a task of its own, so the wait below has to last as long; a shorter one
    // would hide the meter half filled.
    startTask(PowerUpSlide(0.0f, 50.0f));
    co_await seconds(kFillSeconds);
    ScoreAgain();
}

void coinShootTutorial::ScoreAgain() {
    setActive(PowerUpShader, false);
    setPrompt("Score again!");
    active = true;
    setActive(Gesture, true);
    if (auto* guide = TutorialManager::Instance(app())) {
        guide->firstShotTaken = false;
        guide->ShootTheBall();
    }
}

Task coinShootTutorial::SecondScore() {
    active = false;
    co_await seconds(1.0f);
    setActive(PowerUpShader, true);
    co_await seconds(1.0f);
    // Carries on from the 50 that the first filling led up to, so the two goals share one meter.
    startTask(PowerUpSlide(50.0f, 100.0f));
    co_await seconds(kFillSeconds);
    // The roll sets its own prompt only after three waits of a second, so clearing the prompt
    // below does not wipe it.
    startTask(RollPowerup());
    setPrompt("");
    setActive(PowerUpShader, false);
}

Task coinShootTutorial::RollPowerup() {
    showOnly(FastSlideDown, FastSlideDown, SlowSlideDown, StopSlideDown);
    co_await seconds(1.0f);
    showOnly(SlowSlideDown, FastSlideDown, SlowSlideDown, StopSlideDown);
    co_await seconds(1.0f);
    showOnly(StopSlideDown, FastSlideDown, SlowSlideDown, StopSlideDown);
    // The strip stays visible when this task ends; ShowCollectible hides it.
    slideDown(StopSlideDown);
    if (PowerUpSlider) PowerUpSlider->setValue(0.0f);
    co_await seconds(1.0f);
    // The coin is moved while still locked; active comes last, so the next flick starts from the
    // penalty spot.
    core::ShotMechanics::placeCoin(gameObject(), kPenaltySpot);
    setPrompt("Score the C. Attack!");
    active = true;
}

Task coinShootTutorial::ShowCollectible() {
    setActive(Collectible, true);
    setActive(StopSlideDown, false);
    co_await seconds(2.5f);
    setPrompt("Get the Energy!");
    setActive(Gesture, true);
    if (auto* guide = TutorialManager::Instance(app())) {
        guide->coinx = kEnergyStrokeStart.x;
        guide->coiny = kEnergyStrokeStart.y;
        guide->coinz = kEnergyStrokeStart.z;
        const Vec3 energy = Collectible ? Collectible->transform().position() : Vec3{};
        // The stroke ends half a unit right of and below the energy: for an energy at (1, 2) that
        // is (1.5, 1.5). Without a Collectible the origin is used, giving (0.5, -0.5).
        guide->collectiblex = energy.x + kEnergyStrokeReach.x;
        guide->collectibley = energy.y + kEnergyStrokeReach.y;
        guide->collectiblez = energy.z;
        guide->Collect();
    }
}

Task coinShootTutorial::Collected() {
    setActive(Collectible, false);
    // No later step of this script unlocks the coin again.
    active = false;
    setPrompt("");
    if (auto* guide = TutorialManager::Instance(app())) guide->EnergyGot = true;
    setActive(Gesture, false);
    co_await seconds(1.0f);
    setActive(PowerUpShader, true);
    startTask(PowerUpSlide(0.0f, 100.0f));
    // Half a second longer than the filling takes, so the filled meter can be seen before it is
    // hidden.
    co_await seconds(2.0f);
    setActive(PowerUpShader, false);
    showOnly(FastSlideDown, FastSlideDown, SlowSlideDown, StopSlideDownDS);
    co_await seconds(1.0f);
    showOnly(SlowSlideDown, FastSlideDown, SlowSlideDown, StopSlideDownDS);
    co_await seconds(1.0f);
    showOnly(StopSlideDownDS, FastSlideDown, SlowSlideDown, StopSlideDownDS);
    co_await seconds(0.3f);
    slideDown(StopSlideDownDS);
    if (PowerUpSlider) PowerUpSlider->setValue(0.0f);
    co_await seconds(3.0f);
    showOnly(nullptr, FastSlideDown, SlowSlideDown, StopSlideDownDS);
    if (Hand) {
        // The hand is turned straight and moved into place before control is switched on below, so
        // the player starts from this pose.
        Hand->transform().setRotation(0.0f);
        Hand->transform().setPosition(kHandInPlay);
    }
    if (auto* keeper = KFMTutorial::Instance(app())) keeper->control = true;
    co_await seconds(1.0f);
    setActive(Gesture, true);
    setPrompt("Turn the Keeper.");
    movePrompt(kKeeperPromptAt);
    // KeeperGesture never finishes, so it is started and not awaited; awaiting it would keep the
    // end screen from showing.
    startTask(KeeperGesture());
    co_await seconds(6.0f);
    setActive(Gesture, false);
    setActive(EndTutorialScreen, true);
}

// The meter stops one frame short of `finish`: the frame at which the time is up sets nothing.
Task coinShootTutorial::PowerUpSlide(float start, float finish) {
    float elapsed = 0.0f;
    while (elapsed < kFillSeconds) {
        // Linear in the elapsed time: from 50 to 100, at 0.75 of the 1.5 seconds, this sets 75.
        if (PowerUpSlider)
            PowerUpSlider->setValue(start + (finish - start) * (elapsed / kFillSeconds));
        elapsed += deltaTime();
        co_await nextFrame();
    }
}

// Sweeps the gesture sideways and back until the scene ends; hiding the gesture does not stop it.
Task coinShootTutorial::KeeperGesture() {
    while (true) {
        for (float x = -kSweepHalfWidth; x <= kSweepHalfWidth;) {
            // x moves before it is used, so a sweep may end past 1.7 by up to one frame's step;
            // the way back counts from 1.7 again. One way is 3.4 units, about 0.68 seconds.
            x += kSweepSpeed * deltaTime();
            if (Gesture) Gesture->transform().setPosition({x, kGestureY, kGestureZ});
            co_await nextFrame();
        }
        co_await seconds(kSweepPause);
        for (float x = kSweepHalfWidth; x >= -kSweepHalfWidth;) {
            x -= kSweepSpeed * deltaTime();
            if (Gesture) Gesture->transform().setPosition({x, kGestureY, kGestureZ});
            co_await nextFrame();
        }
        co_await seconds(kSweepPause);
    }
}

}  // namespace tiltaro::tutorial
