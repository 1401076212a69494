/*
 * Plays the lesson as a chain of coroutines that switch objects, set the prompt and open or close
 * flicking through def_ and match_. The match's callbacks start the chains: goalScored picks a
 * step by the goal count, and collectibleTaken starts Collected, which leads on to
 * HandOverTheKeeper. A task begun with startTask runs beside its caller, so the caller waits out
 * its own seconds while the meter fills. The TutorialMatch must be registered before awake() runs
 * here, or no callback arrives.
 */
#include "tutorial/TutorialLesson.h"

#include "core/ShotMechanics.h"
#include "match/Match.h"
#include "match/view/ReelStrip.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "tutorial/GuideFinger.h"
#include "tutorial/TutorialKeeper.h"
#include "tutorial/TutorialMatch.h"

namespace tiltaro::tutorial {

namespace {

// Both the length of PowerUpSlide and the wait after it in FirstScore and SecondScore, so changing
// it keeps the two in step.
constexpr float kFillSeconds = 1.5f;
constexpr float kGestureY = 0.6f;  // the keeper gesture's sideways sweep
constexpr float kGestureZ = -2.0f;
constexpr float kSweepHalfWidth = 1.7f;
// One way across is 3.4 units, so it takes about 0.68 s.
constexpr float kSweepSpeed = 5.0f;  // world units per second
constexpr float kSweepPause = 0.2f;
constexpr Vec3 kEnergyStrokeStart{0.0f, -3.0f, -2.0f};
constexpr Vec2 kEnergyStrokeReach{0.5f, -0.5f};  // from the energy to where the stroke ends
constexpr Vec3 kHandInPlay{-0.13f, -5.5f, -2.0f};
constexpr Vec2 kKeeperPromptAt{-0.7f, 380.0f};

// Shows the one strip of a roll and hides the other two.
void showOnly(GameObject* shown, GameObject* a, GameObject* b, GameObject* c) {
    // With a null `shown` no real strip matches, so all are hidden; Collected clears the reel this
    // way.
    for (GameObject* strip : {a, b, c}) setActive(strip, strip == shown);
}

void slideDown(GameObject* strip) {
    if (auto* reel = strip ? strip->getComponent<match::StoppingReelStrip>() : nullptr)
        reel->slideDown();
}

}  // namespace

TutorialLesson* TutorialLesson::Instance(AppContext& app) { return app.instance<TutorialLesson>(); }

void TutorialLesson::awake() {
    app().setInstance(this);
    for (GameObject* hidden : {def_.meterHighlight, def_.fastStrip, def_.slowStrip, def_.stopStrip,
                               def_.stopStripDS, def_.collectible, def_.endScreen})
        setActive(hidden, false);
    match_ = TutorialMatch::Instance(app());
    if (match_)
        match_->match().subscribe(*this);
    else
        log().error("The lesson has no tutorial match to follow.");
}

void TutorialLesson::onDestroy() {
    // match_ is a raw pointer. TutorialMatch empties its instance slot when destroyed, so an empty
    // slot means the match went first and match_ must not be followed.
    if (match_ && TutorialMatch::Instance(app())) match_->match().unsubscribe(*this);
    if (app().instance<TutorialLesson>() == this) app().setInstance<TutorialLesson>(nullptr);
}

void TutorialLesson::coinTouched() {
    setActive(def_.gesture, false);
    if (auto* guide = GuideFinger::Instance(app())) guide->stopFlicks();
}

void TutorialLesson::allowFlicks(bool allowed) {
    if (match_) match_->allowFlicks(allowed);
}

// The goals so far select the step; after the third, goals start none.
void TutorialLesson::goalScored(match::Side) {
    setActive(def_.skip, false);
    // The count is expected to include the goal being reported, so 1 means the first. The
    // subscription that delivers this call is made only when match_ is set.
    switch (match_->goals()) {
        case 1: startTask(FirstScore()); break;
        case 2:
            startTask(SecondScore());
            if (auto* guide = GuideFinger::Instance(app())) guide->stopFlicks();
            break;
        case 3: startTask(ShowCollectible()); break;
        default: break;
    }
}

void TutorialLesson::collectibleTaken(match::Side) { startTask(Collected()); }

Task TutorialLesson::FirstScore() {
    // Flicks stay off through the talk; ScoreAgain allows them again once the meter has filled.
    allowFlicks(false);
    co_await seconds(1.0f);
    setActive(def_.meterHighlight, true);
    co_await seconds(1.0f);
    startTask(PowerUpSlide(0.0f, 50.0f));
    co_await seconds(kFillSeconds);
    ScoreAgain();
}

void TutorialLesson::ScoreAgain() {
    setActive(def_.meterHighlight, false);
    setPrompt("Score again!");
    allowFlicks(true);
    setActive(def_.gesture, true);
    if (auto* guide = GuideFinger::Instance(app())) guide->strokeFlicks();
}

Task TutorialLesson::SecondScore() {
    allowFlicks(false);
    co_await seconds(1.0f);
    setActive(def_.meterHighlight, true);
    co_await seconds(1.0f);
    // Picks up at the 50 the first slide was heading for. That slide ended slightly below it, so
    // the meter makes a tiny jump here.
    startTask(PowerUpSlide(50.0f, 100.0f));
    co_await seconds(kFillSeconds);
    // Not awaited: the prompt and the highlight are cleared while the roll is already under way.
    startTask(RollPowerup());
    setPrompt("");
    setActive(def_.meterHighlight, false);
}

Task TutorialLesson::RollPowerup() {
    const Def& d = def_;
    showOnly(d.fastStrip, d.fastStrip, d.slowStrip, d.stopStrip);
    co_await seconds(1.0f);
    showOnly(d.slowStrip, d.fastStrip, d.slowStrip, d.stopStrip);
    co_await seconds(1.0f);
    showOnly(d.stopStrip, d.fastStrip, d.slowStrip, d.stopStrip);
    slideDown(d.stopStrip);
    // Empties the meter as the roll lands, so that the fill in Collected can start from 0 without
    // a drop.
    if (d.meter) d.meter->setValue(0.0f);
    co_await seconds(1.0f);
    // The coin is moved before flicks are allowed, so the player cannot start a drag on a coin
    // that is about to jump.
    if (match_) core::ShotMechanics::placeCoin(match_->gameObject(), kPenaltySpot);
    setPrompt("Score the C. Attack!");
    allowFlicks(true);
}

Task TutorialLesson::ShowCollectible() {
    setActive(def_.collectible, true);
    setActive(def_.stopStrip, false);
    co_await seconds(2.5f);
    setPrompt("Get the Energy!");
    setActive(def_.gesture, true);
    if (auto* guide = GuideFinger::Instance(app())) {
        // An energy at (1, 2, 0) gives a stroke ending at (1.5, 1.5, 0). With no collectible set,
        // the offset is taken from the origin.
        const Vec3 energy = def_.collectible ? def_.collectible->transform().position() : Vec3{};
        guide->strokeToEnergy(kEnergyStrokeStart, {energy.x + kEnergyStrokeReach.x,
                                                   energy.y + kEnergyStrokeReach.y, energy.z});
    }
}

Task TutorialLesson::Collected() {
    const Def& d = def_;
    setActive(d.collectible, false);
    // Neither this task nor HandOverTheKeeper allows flicks again; from here on the lesson is
    // about the keeper.
    allowFlicks(false);
    setPrompt("");
    if (auto* guide = GuideFinger::Instance(app())) guide->stopEnergy();
    setActive(d.gesture, false);
    co_await seconds(1.0f);
    setActive(d.meterHighlight, true);
    startTask(PowerUpSlide(0.0f, 100.0f));
    // Longer than the 1.5 s fill, so the full meter stays lit for about half a second before the
    // strips appear.
    co_await seconds(2.0f);
    setActive(d.meterHighlight, false);
    showOnly(d.fastStrip, d.fastStrip, d.slowStrip, d.stopStripDS);
    co_await seconds(1.0f);
    showOnly(d.slowStrip, d.fastStrip, d.slowStrip, d.stopStripDS);
    co_await seconds(1.0f);
    showOnly(d.stopStripDS, d.fastStrip, d.slowStrip, d.stopStripDS);
    // The strip is visible for a moment before it slides, whereas RollPowerup slides its strip at
    // once.
    co_await seconds(0.3f);
    slideDown(d.stopStripDS);
    if (d.meter) d.meter->setValue(0.0f);
    co_await seconds(3.0f);
    showOnly(nullptr, d.fastStrip, d.slowStrip, d.stopStripDS);
    startTask(HandOverTheKeeper());
}

// The last lesson: the player's hand comes onto the desk and the keeper follows the finger.
Task TutorialLesson::HandOverTheKeeper() {
    if (def_.hand) {
        def_.hand->transform().setRotation(0.0f);
        def_.hand->transform().setPosition(kHandInPlay);
    }
    // The keeper reacts from now on, a second before the prompt explains it.
    if (auto* keeper = TutorialKeeper::Instance(app())) keeper->handOver();
    co_await seconds(1.0f);
    setActive(def_.gesture, true);
    setPrompt("Turn the Keeper.");
    movePrompt(kKeeperPromptAt);
    startTask(KeeperGesture());
    // A sweep there and back with its pauses takes about 1.76 s, so the player sees a little over
    // three of them before the end screen.
    co_await seconds(6.0f);
    setActive(def_.gesture, false);
    setActive(def_.endScreen, true);
}

// The meter stops one frame short of `finish`: the frame at which the time is up sets nothing.
Task TutorialLesson::PowerUpSlide(float start, float finish) {
    float elapsed = 0.0f;
    while (elapsed < kFillSeconds) {
        // The value is set before the frame time is added, so the first frame shows exactly
        // `start`. Sliding from 50 to 100, the meter reads 75 at 0.75 s.
        if (def_.meter) def_.meter->setValue(start + (finish - start) * (elapsed / kFillSeconds));
        elapsed += deltaTime();
        co_await nextFrame();
    }
}

// Sweeps the gesture sideways and back until the scene ends; hiding the gesture does not stop it.
Task TutorialLesson::KeeperGesture() {
    GameObject* g = def_.gesture;
    while (true) {
        for (float x = -kSweepHalfWidth; x <= kSweepHalfWidth;) {
            // The step comes before the move, so the last position can lie past the edge by up to
            // one step: at 60 frames a second about 0.08, or 1.78 instead of 1.7. The way back
            // starts again from 1.7.
            x += kSweepSpeed * deltaTime();
            if (g) g->transform().setPosition({x, kGestureY, kGestureZ});
            co_await nextFrame();
        }
        co_await seconds(kSweepPause);
        for (float x = kSweepHalfWidth; x >= -kSweepHalfWidth;) {
            x -= kSweepSpeed * deltaTime();
            if (g) g->transform().setPosition({x, kGestureY, kGestureZ});
            co_await nextFrame();
        }
        co_await seconds(kSweepPause);
    }
}

void TutorialLesson::setPrompt(const char* text) {
    if (def_.prompt) def_.prompt->setText(text);
}

void TutorialLesson::movePrompt(Vec2 fromCentreUp) {
    if (!def_.prompt) return;
    UiRect& r = UiRect::on(def_.prompt->gameObject());
    // Both anchors on one point make the position an offset from the centre, whatever the screen
    // size.
    r.anchorMin = r.anchorMax = {0.5f, 0.5f};
    // The rect's y runs the other way from the argument's, so 380 up is stored as -380.
    r.position = {fromCentreUp.x, -fromCentreUp.y};
}

}  // namespace tiltaro::tutorial
