/*
 * Links the coin's physics to the match in both directions. Each frame it bounds the coin, turns
 * finger input into a flick and reports the coin's speed, while trigger and collision callbacks
 * report goals, pickups and defender hits. The match answers through the listener methods, which
 * move the coin and show the effects. The manager must be registered before this component wakes,
 * because the match is fetched and subscribed to only there.
 */
#include "botmatch/ShotController.h"

#include "botmatch/BotMatchManager.h"
#include "core/CameraShake.h"
#include "core/GoalSign.h"
#include "core/Vars.h"
#include "match/Match.h"
#include "match/view/FlickInput.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/physics/Physics2D.h"

namespace tiltaro::botmatch {

using match::Side;

ShotController* ShotController::Instance(AppContext& app) { return app.instance<ShotController>(); }

Rigidbody2D* ShotController::body() const { return gameObject().getComponent<Rigidbody2D>(); }

match::Match& ShotController::match() const { return *match_; }

core::ShotMechanics ShotController::mechanics() const {
    // Built anew on each call, so it takes the current camera, aim line and body.
    return core::ShotMechanics::forMatch(app(), def_.camera, def_.aimLine, body());
}

void ShotController::awake() {
    app().setInstance(this);
    // The multiplier is copied into the input here; a later change of the variable does not reach
    // it.
    flick_ = match::FlickInput(core::vars(app()).ShotMultiplier);
    auto* manager = BotMatchManager::Instance(app());
    if (!manager) {
        log().error("The coin has no match to play in.");
        // match_ stays null in this case, which is why the callbacks below test it.
        setEnabled(false);
        return;
    }
    match_ = &manager->match();
    match_->subscribe(*this);
    setActive(def_.goalSign, false);
    transform().setPosition({0.0f, -3.0f, core::ShotMechanics::kCoinZ});
}

void ShotController::onDestroy() {
    // The match is stored in the manager and must not be touched once the manager is gone.
    if (match_ && BotMatchManager::Instance(app())) match_->unsubscribe(*this);
    if (app().instance<ShotController>() == this) app().setInstance<ShotController>(nullptr);
}

void ShotController::update() {
    if (!match_) return;
    const core::ShotMechanics m = mechanics();
    // Runs before the finger is handled, and the velocity it returns is the one reported to the
    // match at the end of the frame.
    const Vec2 velocity = m.keepOnDesk(gameObject());
    const bool ownTurn = match_->shooter() == Side::Own;
    const match::FlickInput::Step finger =
        flick_.step(app(), m, coin(), match_->mayFlick(Side::Own), ownTurn);
    // Stored before the flick is made, so the push goes to the coin just pressed; the choice holds
    // until another press replaces it.
    if (finger.pressed) currentCoin_ = finger.pressed;
    if (finger.flick) ShootTheBall(*finger.flick);
    match_->coinRolling(Side::Own, deltaTime(), velocity.length());
}

void ShotController::ShootTheBall(Vec2 shotVector) {
    // The push comes first, then the match is told, so its listeners hear of a flick already
    // applied to the coin.
    core::ShotMechanics::flick(coin(), shotVector);
    if (match_) match_->flicked();
}

void ShotController::onTriggerEnter2D(Collider2D& other) {
    if (!match_) return;
    GameObject& o = other.gameObject();
    if (o.compareTag("goal")) match_->goalEntered();
    if (o.compareTag("collectible")) match_->collectibleTaken();
}

// A coin resting under a hand laid down at the change of turn is pushed out of the way.
void ShotController::onTriggerStay2D(Collider2D& other) {
    // Limited to the match's grace period, so a coin touching a hand's area at other times is left
    // alone. Only x changes; the coin keeps its y and depth.
    if (!match_ || !other.gameObject().compareTag("handsarea") || !match_->inGrace()) return;
    Vec3 p = transform().position();
    transform().setPosition({core::ShotMechanics::kHandsAreaPushX, p.y, p.z});
}

void ShotController::onCollisionEnter2D(const Collision2D& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    core::ShotMechanics::playHitSound(*other, random());
    const core::Hit hit = core::ShotMechanics::classify(*other);
    // The bounce is applied before the match hears of the hit, and it does not depend on there
    // being a match. The camera shake is left to the defenderHit callback.
    if (Rigidbody2D* rb = body()) core::ShotMechanics::bounce(*rb, hit);
    if (!match_) return;
    if (hit == core::Hit::Finger) match_->defenderHit(match::Hit::Finger);
    if (hit == core::Hit::Keeper) match_->defenderHit(match::Hit::Keeper);
}

// Runs for either side's turn, so a line left from an unfinished drag does not stay on the desk.
void ShotController::turnStarted(Side) { mechanics().hideAimLine(); }

void ShotController::goalScored(Side) {
    core::ShotMechanics::playAtRandomPitch(def_.goalSound, random());
    core::GoalSign::showOn(def_.goalSign);
    startTask(core::shakeCamera(def_.camera, core::ShotMechanics::kGoalShake));
}

// The coin goes on the spot in front of the conceding side's goal.
void ShotController::celebrationOver(Side conceded) {
    const float spot = match_->rules().restartSpot;
    // The player's goal is at negative y: with a restart spot of 2, a goal conceded by the player
    // puts the coin at y = -2, one conceded by the bot at y = 2.
    core::ShotMechanics::restCoinAt(coin(), {0.0f, conceded == Side::Own ? -spot : spot});
    core::GoalSign::hideOn(def_.goalSign);
}

void ShotController::defenderHit(match::Hit) {
    startTask(core::shakeCamera(def_.camera, core::ShotMechanics::kHitShake));
}

// The counter-attack puts the coin on the spot in front of the other side's goal at once.
void ShotController::powerUpTookEffect(Side side, match::PowerUp powerUp) {
    // The other power-ups do not move the coin. The signs are the reverse of a restart after a
    // goal: the player's penalty is placed at positive y, before the bot's goal, and each side has
    // its own distance.
    if (powerUp != match::PowerUp::Penalty) return;
    const match::Rules& r = match_->rules();
    core::ShotMechanics::placeCoin(
        coin(), {0.0f, side == Side::Own ? r.penaltySpot : -r.opponentPenaltySpot});
}

}  // namespace tiltaro::botmatch
