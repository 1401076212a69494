#include "tutorial/TutorialMatch.h"

#include <cmath>

#include "core/CameraShake.h"
#include "core/GoalSign.h"
#include "core/ProfileStore.h"
#include "core/SceneIndex.h"
#include "core/Vars.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/physics/Physics2D.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::tutorial {

using match::Side;

TutorialMatch* TutorialMatch::Instance(AppContext& app) { return app.instance<TutorialMatch>(); }

match::Rules TutorialMatch::rules() {
    match::Rules r;
    r.clocks = false;
    r.twoSides = false;
    r.spawnsCollectible = false;
    // More than a second after the flick, with the coin stopped.
    r.turnEndWait = std::nextafter(kRestCheckAfter, 2.0f);
    r.restSpeed = 0.0f;
    r.turnChangeGrace = kTurnEndGrace;
    r.goalCelebration = kReturnAfterGoal;
    return r;
}

core::ShotMechanics TutorialMatch::mechanics() const {
    // The aim arrow shows power on the match's scale, so the lesson teaches the match's feel.
    core::ShotMechanics m = core::ShotMechanics::forMatch(app(), def_.camera, def_.aimLine,
                                                          gameObject().getComponent<Rigidbody2D>());
    m.bounds = kBox;
    m.speedCap = 0.0f;  // the tutorial's coin is not capped
    return m;
}

void TutorialMatch::awake() {
    app().setInstance(this);
    random_.emplace(random());
    match_.emplace(rules(), *this, *random_);
    match_->subscribe(*this);
    defineOperation("resetGoal",
                    [this] { match_->timeUp(match::Timer::GoalCelebration, Side::Own); });
    defineOperation("resetGetOffMyHands",
                    [this] { match_->timeUp(match::Timer::TurnGrace, Side::Own); });
    match_->kickOff(Side::Own);
    showGoalSign(false);
    core::ShotMechanics::placeCoin(gameObject(), kCoinStart);

    IPreferences& prefs = app().prefs();
    if (core::profile::isLoggedIn(prefs)) {
        if (def_.reportStarted)
            def_.reportStarted();
        else
            log().warning("Nobody to tell the backend that the tutorial match has started.");
    }
    // The next random match goes straight online, guests' too, whether or not the backend heard.
    prefs.setString("matchtutored", "1");
}

void TutorialMatch::onDestroy() {
    if (app().instance<TutorialMatch>() == this) app().setInstance<TutorialMatch>(nullptr);
}

void TutorialMatch::after(float seconds, match::Timer timer, Side) {
    if (timer == match::Timer::GoalCelebration) invoke("resetGoal", seconds);
    if (timer == match::Timer::TurnGrace) invoke("resetGetOffMyHands", seconds);
}

void TutorialMatch::update() {
    const core::ShotMechanics m = mechanics();
    m.keepOnDesk(gameObject());
    const match::FlickInput::Step finger =
        flick_.step(app(), m, gameObject(), flicksAllowed_, true);
    if (finger.pressed && def_.coinTouched) def_.coinTouched();
    if (finger.flick) ShootTheBall(*finger.flick);
    const auto* body = gameObject().getComponent<Rigidbody2D>();
    match_->coinRolling(Side::Own, deltaTime(), body ? body->velocity().length() : 0.0f);
}

void TutorialMatch::ShootTheBall(Vec2 shotVector) {
    core::ShotMechanics::flick(gameObject(), shotVector);
    match_->flicked();
}

// The coin resting under the hand just after a shot goes to the desk's centre.
void TutorialMatch::onTriggerStay2D(Collider2D& other) {
    if (!other.gameObject().compareTag("handsarea") || !match_->inGrace()) return;
    core::ShotMechanics::placeCoin(gameObject(), {0.0f, 0.0f});
}

void TutorialMatch::onCollisionEnter2D(const Collision2D& collision) {
    GameObject* struck = collision.gameObject;
    if (!struck) return;
    // Each obstacle knocks at its own pitch; the coin keeps its speed.
    if (auto* sound = struck->getComponent<AudioSource>()) sound->play();
    if (core::ShotMechanics::classify(*struck) == core::Hit::Finger)
        startTask(core::shakeCamera(def_.camera, core::ShotMechanics::kHitShake));
}

void TutorialMatch::onTriggerEnter2D(Collider2D& other) {
    GameObject& o = other.gameObject();
    if (o.compareTag("goal")) match_->goalEntered();
    if (o.compareTag("collectible")) match_->collectibleTaken();
}

void TutorialMatch::goalScored(Side) {
    if (auto sounds = gameObject().getComponents<AudioSource>(); !sounds.empty()) sounds[0]->play();
    showGoalSign(true);
    startTask(core::shakeCamera(def_.camera, core::ShotMechanics::kGoalShake));
}

// Back on the kick-off spot, at rest.
void TutorialMatch::celebrationOver(Side) {
    core::ShotMechanics::restCoinAt(gameObject(), kCoinStart);
    showGoalSign(false);
}

void TutorialMatch::showGoalSign(bool shown) {
    if (shown)
        core::GoalSign::showOn(def_.goalSign);
    else
        core::GoalSign::hideOn(def_.goalSign);
}

void TutorialMatch::EndTutorial() {
    if (!app().hasScene(core::scene::kOnlineMatch)) {
        // Until online matches exist, the match after the tutorial is played against the bot.
        log().warning("No online match scene; playing against the bot");
        app().loadScene(core::scene::kBotMatch);
        return;
    }
    app().loadScene(core::scene::kOnlineMatch);
}

void TutorialMatch::Restart() { app().loadScene(core::scene::kTutorial); }

}  // namespace tiltaro::tutorial
