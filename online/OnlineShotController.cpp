/*
 * Runs the coin of an online match, which both phones simulate and one phone owns. A finger's
 * flick is not applied directly: it goes out as ShootTheBall, and that call pushes the coin and
 * informs the match. update() feeds the match the coin's speed, and the match answers through
 * listener callbacks: when the coin rests the owner sends SwitchTurns, which ends the turn and
 * leads to turnStarted. Goals, collectibles and coin corrections go out from the owner's phone
 * alone, so one event is not reported twice. awake() must find the manager's match and the network
 * view before shots can travel.
 */
#include "online/OnlineShotController.h"

#include <algorithm>
#include <cmath>

#include "core/CameraShake.h"
#include "core/GoalSign.h"
#include "core/Vars.h"
#include "match/Match.h"
#include "online/CallGate.h"
#include "online/DeskEnds.h"
#include "online/NetCatalogue.h"
#include "online/OnlineMatchManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::online {

using match::Side;

namespace {

// Seconds after a contact in which further ones bring neither defender credit nor a bounce, so a
// coin that rattles against a finger counts once.
constexpr float kContactLatch = 1.5f;
constexpr float kVibrationLatch = 1.0f;
// A flick across the whole screen is about 1000; anything far beyond is not a drag.
constexpr float kLargestShot = 2500.0f;

}  // namespace

OnlineShotController* OnlineShotController::Instance(AppContext& app) {
    return app.instance<OnlineShotController>();
}

Rigidbody2D* OnlineShotController::body() const { return gameObject().getComponent<Rigidbody2D>(); }

core::ShotMechanics OnlineShotController::mechanics() const {
    return core::ShotMechanics::forMatch(app(), def_.camera, def_.aimLine, body());
}

// Ownership moves during a match, as update() requests it on a press, so ask again each time
// instead of keeping the answer.
bool OnlineShotController::isOwner() const { return view_ && view_->isMine(); }
bool OnlineShotController::inRoom() const { return app().hasNetwork() && app().network().inRoom(); }
bool OnlineShotController::master() const {
    return app().hasNetwork() && app().network().isMasterClient();
}

void OnlineShotController::awake() {
    app().setInstance(this);
    flick_ = match::FlickInput(core::vars(app()).ShotMultiplier);
    // Makes one callback per timer. It copies t, because it runs after awake() has returned, and
    // it looks at match_ only then, since match_ is set further down.
    auto timeUp = [this](match::Timer t) {
        return [this, t] {
            if (match_) match_->timeUp(t, Side::Own);
        };
    };
    defineOperation("resetGoal", timeUp(match::Timer::GoalCelebration));
    defineOperation("resetGetOffMyHands", timeUp(match::Timer::TurnGrace));
    defineOperation("UpdateSlider", timeUp(match::Timer::HitCredit));
    // All three names report the same timer: whichever power-up routine runs out, the match is
    // told Timer::PowerUp.
    for (const char* routine : {"DoubleShot", "FreezeKeeper", "Penalty"})
        defineOperation(routine, timeUp(match::Timer::PowerUp));
    defineOperation("resetCollided", [this] { collided_ = false; });
    defineOperation("resetVibrated", [this] { vibrated_ = false; });
    // The manager has to be registered before this runs; without it there is no match to subscribe
    // to, and update() returns at once.
    if (auto* manager = OnlineMatchManager::Instance(app())) {
        match_ = &manager->match();
        match_->subscribe(*this);
    }
    view_ = gameObject().getComponent<NetworkView>();
    if (view_)
        bindCalls();
    else
        log().error("The coin has no network view; shots cannot travel.");
}

void OnlineShotController::onDestroy() {
    // match_ was obtained from the manager, so it is used here only while a manager is still
    // registered.
    if (match_ && OnlineMatchManager::Instance(app())) match_->unsubscribe(*this);
    if (app().instance<OnlineShotController>() == this)
        app().setInstance<OnlineShotController>(nullptr);
}

// Uses view_ unchecked, so it may be called only once a view has been found.
void OnlineShotController::bindCalls() {
    NetworkView& v = *view_;
    AppContext& a = app();
    CallGate::bind(a, v, rpc::ShootTheBall, [this](Vec2 s) { ShootTheBall(s); });
    CallGate::bind(a, v, rpc::SwitchTurns, [this](const RpcInfo& from) {
        if (turnMayPass(from))
            SwitchTurns();
        else
            log().error("A change of turn from player " + std::to_string(from.senderNumber) +
                        " before the shot rested or the shot clock ran out; ignored.");
    });
    CallGate::bind(a, v, rpc::CorrectCoinPosition, [this](Vec3 p) { CorrectCoinPosition(p); });
    CallGate::bind(a, v, rpc::CorrectCoinRotation, [this](Quat q) { CorrectCoinRotation(q); });
    CallGate::bind(a, v, rpc::CorrectCoinVelocity, [this](Vec2 vel) { CorrectCoinVelocity(vel); });
    CallGate::bind(a, v, rpc::GoalIn, [this] { GoalIn(); });
    CallGate::bind(a, v, rpc::Vibrator, [this] {
        // Each phone sends Vibrator when it runs GoalIn, so one goal can bring two calls; the
        // second within a second is dropped.
        if (vibrated_) return;
        vibrated_ = true;
        invoke("resetVibrated", kVibrationLatch);
    });
    CallGate::bind(a, v, rpc::HideCollectible, [this] {
        if (auto* manager = OnlineMatchManager::Instance(app())) manager->HideCollectible();
    });
    CallGate::bind(a, v, rpc::PlayCollectibleSound, [this] {
        if (def_.collectibleSound) def_.collectibleSound->play();
    });
    CallGate::bind(a, v, rpc::PlayPowerupSound, [this] {
        if (def_.powerUpSound) def_.powerUpSound->play();
    });
    CallGate::bind(a, v, rpc::ActivatePowerupText, [this](std::string t, const RpcInfo& from) {
        // The sender's number shows whether the banner is this phone's own. If it is,
        // ActivatePowerupText must not give the double shot to the opponent's side; with no local
        // player it counts as the opponent's.
        const NetPlayer* local = app().hasNetwork() ? app().network().localPlayer() : nullptr;
        ActivatePowerupText(t, local && from.senderNumber == local->number);
    });
    CallGate::bind(a, v, rpc::ShowFreezer, [this](Vec3 p, Vec3 r) { ShowFreezer(p, r); });
    CallGate::bind(a, v, rpc::HideFreezer, [this] { HideFreezer(); });
    CallGate::bind(a, v, rpc::RepositionCoinForPenalty,
                   [this](float y) { RepositionCoinForPenalty(y); });
}

void OnlineShotController::start() {
    mechanics().hideAimLine();
    setActive(def_.banner, false);
    core::ShotMechanics::placeCoin(gameObject(), {0.0f, -3.0f});
}

void OnlineShotController::startOver() {
    // Left set from the finished match, this would let the coin's owner pass the first turn of the
    // new one before shooting.
    shotMade_ = false;
    cancelPowerUps();
    setActive(def_.banner, false);
    collided_ = vibrated_ = false;
    flick_.drop();
    core::ShotMechanics::restCoinAt(gameObject(), {0.0f, -3.0f});
}

void OnlineShotController::update() {
    if (!match_) return;
    const core::ShotMechanics m = mechanics();
    const Vec2 velocity = m.keepOnDesk(gameObject());
    auto* manager = OnlineMatchManager::Instance(app());
    // Governs new drags only: it is false while a drag is under way, and that drag is still
    // carried on by the step below.
    const bool mayStart =
        match_->mayFlick(Side::Own) && !flick_.dragging() && manager && manager->matchIsOn();
    // One step can report a press, a flick or neither. The press asks for ownership ahead of the
    // flick, because the clock, the end of the turn and the goal all depend on who owns the coin.
    const match::FlickInput::Step finger = flick_.step(app(), m, gameObject(), mayStart, true);
    // The shooter's phone takes the coin over for the shot it starts.
    if (finger.pressed && view_ && !view_->isMine()) view_->requestOwnership();
    // The own push waits for the relayed call, like the opponent's.
    if (finger.flick && view_ && inRoom()) net::send(*view_, rpc::ShootTheBall, *finger.flick);
    // Both phones watch the shot they both simulate.
    match_->coinRolling(match_->shooter(), deltaTime(), velocity.length());
}

// Runs on both phones for each relayed flick. The coin is pushed even without a match; the turn,
// the shot counter and the clock need one.
void OnlineShotController::ShootTheBall(Vec2 shotVector) {
    if (shotVector.length() > kLargestShot) {
        log().error("A shot of force " + std::to_string(shotVector.length()) +
                    " is no flick; it is cut to the largest one.");
        // The direction is kept and only the length is cut: (3000, 4000) has length 5000 and
        // becomes (1500, 2000).
        shotVector = shotVector.normalized() * kLargestShot;
    }
    core::ShotMechanics::flick(gameObject(), shotVector);
    if (!match_) return;
    match_->flicked();
    // turnMayPass reads this later, when the owner asks to end the turn.
    shotMade_ = match_->lastFlickMade();
    // The count is held at zero or above, so the label never shows a negative number of shots.
    setTextOn(def_.shotsLeft, "x" + std::to_string(std::max(match_->shotsLeft(), 0)));
    // Both phones get this far, but only the owner goes on to the shot clock, and only for a flick
    // the match counts as made.
    if (!match_->lastFlickMade() || !isOwner()) return;
    if (auto* manager = OnlineMatchManager::Instance(app())) {
        manager->StopShotClockLocal();
        manager->ResetShotClockLocal();
    }
}

// Both phones watch the coin, so both may come here; with false, EndTurn lets only the owner
// speak.
void OnlineShotController::coinAtRest(Side) { EndTurn(false); }

// The owner may end the turn for either reason, any other phone only because the shot clock is up.
// Nothing changes locally here: the turn passes when SwitchTurns arrives and turnMayPass accepts
// it.
void OnlineShotController::EndTurn(bool shotClockIsUp) {
    const bool owner = isOwner();
    if ((!owner && !shotClockIsUp) || !view_ || !inRoom()) return;
    net::send(*view_, rpc::SwitchTurns);
    // The other phone's copy of the coin may have drifted, so only the owner's resting place and
    // angle are sent as the correction.
    if (!owner) return;
    net::send(*view_, rpc::CorrectCoinPosition, transform().position());
    net::send(*view_, rpc::CorrectCoinRotation, Quat::aboutZ(transform().rotation()));
}

// The coin's owner passes the turn once the turn's shot is made (it ends when the coin rests); the
// master client once the shot clock has run out, which on this phone is a network delay behind
// (and may have seen a last-moment shot the master client never took).
bool OnlineShotController::turnMayPass(const RpcInfo& from) const {
    // Seconds that may still show on this phone's clock when the master client's has run out: at
    // 1.2 its call is accepted, at 2.0 it is refused unless the master client also owns the coin
    // and the shot is made.
    constexpr float kShotClockLag = 1.5f;
    if (!match_) return false;
    const bool byOwner = view_ && view_->ownerNumber() == from.senderNumber;
    const bool byMaster = from.sender && from.sender->isMasterClient;
    return (byOwner && shotMade_) || (byMaster && match_->shotClock() <= kShotClockLag);
}

// Both phones swap shooter and defender at once; the new shooter's power-up follows.
void OnlineShotController::SwitchTurns() {
    if (match_) match_->endTurn();
}

void OnlineShotController::turnStarted(Side) {
    // Withdraws the owner's leave to pass the turn until another shot is made, so a repeated
    // SwitchTurns does not pass on the strength of the old shot.
    shotMade_ = false;
    if (auto* manager = OnlineMatchManager::Instance(app())) manager->turnPassed();
    if (auto* manager = OnlineMatchManager::Instance(app())) manager->StartShotClockLocal();
    mechanics().hideAimLine();
    // A drag begun in the last turn must not end as a shot in this one.
    flick_.drop();
}

void OnlineShotController::CorrectCoinPosition(Vec3 pos) {
    const auto& v = core::vars(app());
    // A received position is brought back inside the desk, with z left as it came. std::clamp
    // requires each minimum to be no greater than its maximum.
    transform().setPosition(
        {std::clamp(pos.x, v.MinX, v.MaxX), std::clamp(pos.y, v.MinY, v.MaxY), pos.z});
}

// Only the turn about z counts, which is all that EndTurn puts into the quaternion.
void OnlineShotController::CorrectCoinRotation(Quat rot) { transform().setRotation(rot.angleZ()); }

void OnlineShotController::CorrectCoinVelocity(Vec2 vel) {
    // Too fast a velocity keeps its direction and is cut to MaxShotVelocity.
    if (Rigidbody2D* rb = body())
        rb->setVelocity(vel.clampedMagnitude(core::vars(app()).MaxShotVelocity));
}

void OnlineShotController::correctCoin() {
    if (!isOwner() || !view_ || !inRoom()) return;
    // All includes this phone, so the owner's coin goes through the same clamp as the other one.
    net::sendTo(*view_, rpc::CorrectCoinPosition, RpcTarget::All, transform().position());
    const Rigidbody2D* rb = body();
    net::send(*view_, rpc::CorrectCoinVelocity, rb ? rb->velocity() : Vec2{});
}

void OnlineShotController::onTriggerEnter2D(Collider2D& other) {
    GameObject& o = other.gameObject();
    auto* manager = OnlineMatchManager::Instance(app());
    // Both phones simulate the coin and can both see it enter a trigger; the owner alone reports
    // it.
    if (!view_ || !inRoom() || !isOwner() || !match_) return;
    if (o.compareTag("goal")) {
        // A goal after the final whistle, or while the last one is still being celebrated, is none.
        const bool matchOn = manager && manager->matchIsOn();
        // GoalIn checks for a running celebration again, because a second call may already be on
        // its way when the first one arrives.
        if (!match_->inGrace() && !match_->celebrating() && matchOn &&
            core::vars(app()).ConnectedToInternet)
            net::send(*view_, rpc::GoalIn);
    } else if (o.compareTag("collectible")) {
        // Only the owner's match is told here; the other phone just hides the collectible and
        // plays the sound.
        match_->collectibleTaken();
        net::send(*view_, rpc::HideCollectible);
        net::send(*view_, rpc::PlayCollectibleSound);
    }
}

// The hands on the two phones follow streamed angles and may lie a little apart, so the coin's
// owner alone pushes the coin out from under a hand and tells the other phone where it went.
void OnlineShotController::onTriggerStay2D(Collider2D& other) {
    if (!other.gameObject().compareTag("handsarea") || !match_ || !match_->inGrace() || !isOwner())
        return;
    Vec3 p = transform().position();
    const float pushX = core::ShotMechanics::kHandsAreaPushX;
    // This callback repeats while the coin stays in the area; stopping once x is in place avoids
    // sending a correction each time.
    if (p.x == pushX) return;
    transform().setPosition({pushX, p.y, p.z});
    if (view_ && inRoom()) net::send(*view_, rpc::CorrectCoinPosition, transform().position());
}

// The defender's phone credits the turn's first hit on its finger or keeper.
void OnlineShotController::onCollisionEnter2D(const Collision2D& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    core::ShotMechanics::playHitSound(*other, random());
    const core::Hit hit = core::ShotMechanics::classify(*other);
    if (!collided_) {
        // The phone that does not own the coin is taken as the defender's. The bounce below has no
        // such condition, so both phones apply it.
        if ((hit == core::Hit::Finger || hit == core::Hit::Keeper) && !isOwner() && match_)
            match_->defenderHit(hit == core::Hit::Keeper ? match::Hit::Keeper : match::Hit::Finger);
        if (Rigidbody2D* rb = body()) core::ShotMechanics::bounce(*rb, hit);
        collided_ = true;
        invoke("resetCollided", kContactLatch);
    }
    // Stands outside the latch, so each keeper contact corrects the coin, and after the bounce, so
    // the velocity sent already includes it. On the phone that is not the owner it does nothing.
    if (hit == core::Hit::Keeper) correctCoin();
    // Takes away the vertical speed and keeps the sideways one: (3, -5) becomes (3, 0).
    if (other->compareTag("kemik"))
        if (Rigidbody2D* rb = body()) rb->setVelocity({rb->velocity().x, 0.0f});
}

void OnlineShotController::defenderHit(match::Hit) {
    startTask(core::shakeCamera(def_.camera, core::ShotMechanics::kHitShake));
}

// Both phones celebrate; only the shooter's phone counts the goal, before its whistle (or in
// overtime), and tells the other phone its new score.
void OnlineShotController::GoalIn() {
    // A GoalIn that arrives during the celebration is dropped whole, so it neither counts nor
    // cheers again.
    if (!match_ || match_->celebrating()) return;
    AudioSource* cheer = def_.goalSound;
    // With no goal sound assigned, the coin's first audio source is used instead.
    if (!cheer)
        if (auto sounds = gameObject().getComponents<AudioSource>(); !sounds.empty())
            cheer = sounds[0];
    core::ShotMechanics::playAtRandomPitch(cheer, random());
    showGoal();
    if (view_ && inRoom()) net::send(*view_, rpc::Vibrator);
    auto* manager = OnlineMatchManager::Instance(app());
    // The shooter is Own on one phone and Opponent on the other, so at most one of them counts the
    // goal; the other only notes that it was reported.
    const bool counts = match_->shooter() == Side::Own && manager && manager->goalsCount();
    if (match_->shooter() == Side::Opponent && manager) manager->opponentGoalReported();
    match_->goalReported(counts);
    correctCoin();
    startTask(core::shakeCamera(def_.camera, core::ShotMechanics::kGoalShake));
    // Comes after goalReported, so that the score passed on can include this goal.
    if (manager) manager->SetOpponentScoreLocal();
}

// It reads upright on this phone's screen, turned or not.
void OnlineShotController::showGoal() {
    GameObject* sign = def_.goalSign;
    if (!sign) return;
    if (def_.camera) sign->transform().setRotation(def_.camera->transform().rotation());
    core::GoalSign::showOn(sign);
}

// The coin goes back into the half of the player who conceded.
void OnlineShotController::celebrationOver(Side conceded) {
    const float spot = match_->rules().restartSpot;
    // True when the conceding player sits at the top, whichever phone asks. If the bottom player
    // concedes, that phone compares true with false and the other false with true; both get false
    // and put the coin at -spot.
    const bool top = (conceded == Side::Own) == (ownEnd(app()) == DeskEnd::Top);
    core::ShotMechanics::restCoinAt(gameObject(), {0.0f, top ? spot : -spot});
}

}  // namespace tiltaro::online
