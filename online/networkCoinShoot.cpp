/*
 * Runs a turn as a loop of relayed calls. A press in update() asks for ownership of the coin and a
 * release sends ShootTheBall, whose handler pushes the coin and counts doubleShot down. At zero
 * coinShot starts the wait for the coin to slow, then EndTurn() sends SwitchTurns, which flips
 * inactive and may start the new shooter's power-up. Contacts and goals are noticed by each
 * phone's own physics, but goals and pickups are reported by the coin's owner alone, and the
 * latches goal, collided and getOffMyHands keep one event from counting twice.
 */
#include "online/networkCoinShoot.h"

#include <algorithm>
#include <cmath>

#include "core/CameraShake.h"
#include "core/GoalSign.h"
#include "core/Vars.h"
#include "online/NetCatalogue.h"
#include "online/networkGameManager.h"
#include "online/networkPowerUpController.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::online {

namespace {

constexpr float kGoalResetDelay = 1.8f;
constexpr float kHitCreditDelay = 0.3f;
constexpr float kPowerUpDelay = 0.3f;
// For these seconds after a contact, further ones still make their sound but neither bounce the
// coin through the shared mechanics nor earn meter credit.
constexpr float kContactLatch = 1.5f;
constexpr float kTurnChangeGrace = 0.1f;
constexpr float kVibrationLatch = 1.0f;
constexpr float kHandsAreaPushX = 1.5f;
constexpr float kTurnEndWait = 3.0f;
// A flick across the whole screen is about 1000; anything far beyond is not a drag.
constexpr float kLargestShot = 2500.0f;

}  // namespace

networkCoinShoot* networkCoinShoot::Instance(AppContext& app) {
    return app.instance<networkCoinShoot>();
}

Rigidbody2D* networkCoinShoot::body() const { return gameObject().getComponent<Rigidbody2D>(); }

// Built anew at each call from the current camera, limits and speed cap. The desk limits are zero
// until start() has copied them, so anything that depends on the bounds has to come after that.
core::ShotMechanics networkCoinShoot::mechanics() const {
    core::ShotMechanics m;
    m.camera = MainCamera;
    m.aimLine = CoinShootNotCurve;
    m.bounds = {minX, maxX, minY, maxY};
    m.speedCap = core::vars(app()).MaxShotVelocity;
    m.setFullPower(body(), m.speedCap, app().time().fixedDeltaTime);
    return m;
}

bool networkCoinShoot::isOwner() const { return view_ && view_->isMine(); }

bool networkCoinShoot::inRoom() const { return app().hasNetwork() && app().network().inRoom(); }

void networkCoinShoot::awake() {
    app().setInstance(this);
    flick_ = match::FlickInput(core::vars(app()).ShotMultiplier);
    defineOperation("resetGoal", [this] { resetGoal(); });
    defineOperation("resetGetOffMyHands", [this] { getOffMyHands = false; });
    defineOperation("resetCollided", [this] { collided = false; });
    defineOperation("resetVibrated", [this] { vibrated = false; });
    defineOperation("UpdateSlider", [this] { UpdateSlider(); });
    // SwitchTurns() invokes whatever name powerUpName holds, so its value must match one of the
    // operations registered here letter for letter.
    defineOperation("DoubleShot", [this] { DoubleShot(); });
    defineOperation("FreezeKeeper", [this] { FreezeKeeper(); });
    defineOperation("Penalty", [this] { Penalty(); });
    view_ = gameObject().getComponent<NetworkView>();
    if (view_)
        bindCalls();
    else
        log().error("The coin has no network view; shots cannot travel.");
}

void networkCoinShoot::onDestroy() {
    if (app().instance<networkCoinShoot>() == this) app().setInstance<networkCoinShoot>(nullptr);
}

void networkCoinShoot::bindCalls() {
    NetworkView& v = *view_;
    net::bind(v, rpc::ShootTheBall, [this](Vec2 s) { ShootTheBall(s); });
    net::bind(v, rpc::SwitchTurns, [this] { SwitchTurns(); });
    net::bind(v, rpc::CorrectCoinPosition, [this](Vec3 p) { CorrectCoinPosition(p); });
    net::bind(v, rpc::CorrectCoinRotation, [this](Quat q) { CorrectCoinRotation(q); });
    net::bind(v, rpc::CorrectCoinVelocity, [this](Vec2 vel) { CorrectCoinVelocity(vel); });
    net::bind(v, rpc::GoalIn, [this] { GoalIn(); });
    net::bind(v, rpc::Vibrator, [this] { Vibrator(); });
    net::bind(v, rpc::HideCollectible, [this] { HideCollectible(); });
    net::bind(v, rpc::PlayCollectibleSound, [this] { PlayCollectibleSound(); });
    net::bind(v, rpc::PlayPowerupSound, [this] { PlayPowerupSound(); });
    net::bind(v, rpc::ActivatePowerupText, [this](std::string t) { ActivatePowerupText(t); });
    net::bind(v, rpc::ShowFreezer, [this](Vec3 p, Vec3 r) { ShowFreezer(p, r); });
    net::bind(v, rpc::HideFreezer, [this] { HideFreezer(); });
    net::bind(v, rpc::RepositionCoinForPenalty, [this](float y) { RepositionCoinForPenalty(y); });
}

void networkCoinShoot::start() {
    mechanics().hideAimLine();
    SetInitialParameters();
    ballY = 3.0f;
    const auto& v = core::vars(app());
    maxX = v.MaxX;
    minX = v.MinX;
    maxY = v.MaxY;
    minY = v.MinY;
    core::ShotMechanics::placeCoin(gameObject(), {0.0f, -3.0f});
}

// Clears the state of shots, goals and power-ups but leaves inactive alone, so whose turn it is
// has to be set separately.
void networkCoinShoot::SetInitialParameters() {
    doubleShot = 1;
    vibrated = powerUpActive = goldenGoal = getOffMyHands = false;
    goal = collided = coinShot = false;
    flick_.drop();
    setActive(DoubleShotText, false);
    coinWait = 0.0f;
}

void networkCoinShoot::update() {
    const auto& v = core::vars(app());
    const core::ShotMechanics m = mechanics();
    const Vec2 velocity = m.keepOnDesk(gameObject());
    auto* manager = networkGameManager::Instance(app());
    const bool matchOn = manager && manager->matchIsOn;
    // A new drag has to wait while a goal is celebrated or the turn's last shot is still running.
    // After the first of two shots coinShot is still false, so the second drag may start.
    const bool mayStart =
        !goal && !coinShot && !inactive && !flick_.dragging() && matchOn && v.ConnectedToInternet;
    const match::FlickInput::Step finger = flick_.step(app(), m, gameObject(), mayStart, true);
    // The shooter's phone takes the coin over for the shot it starts.
    if (finger.pressed && view_ && !view_->isMine()) view_->requestOwnership();
    // The own push waits for the relayed call, like the opponent's.
    if (finger.flick && view_ && inRoom()) net::send(*view_, rpc::ShootTheBall, *finger.flick);

    // Both phones run this wait, but EndTurn() sends only from the owner. A coin that stops after
    // 1 second still waits until 3; one that is still fast at 3 seconds waits until it slows down.
    if (coinShot) {
        coinWait += deltaTime();
        if (coinWait >= kTurnEndWait && velocity.length() <= v.MinimumCoinVelocityBeforeEndTurn) {
            EndTurn(false);
            coinShot = false;
            coinWait = 0.0f;
        }
    }
}

void networkCoinShoot::ShootTheBall(Vec2 shotVector) {
    // Only the length is cut, the direction stays: (3000, 4000) has length 5000 and becomes (1500,
    // 2000).
    if (shotVector.length() > kLargestShot) {
        log().error("A shot of force " + std::to_string(shotVector.length()) +
                    " is no flick; it is cut to the largest one.");
        shotVector = shotVector.normalized() * kLargestShot;
    }
    core::ShotMechanics::flick(gameObject(), shotVector);
    // A normal turn goes from 1 to 0 and is over with this shot. A double shot goes from 2 to 1,
    // shows "x1" and returns below, so neither the end-of-turn wait nor the shot clock is touched
    // yet.
    --doubleShot;
    setShotsLeft("x" + std::to_string(std::max(doubleShot, 0)));
    if (doubleShot > 0) return;
    coinShot = true;
    coinWait = 0.0f;
    if (isOwner())
        if (auto* manager = networkGameManager::Instance(app())) {
            manager->StopShotClockLocal();
            manager->ResetShotClockLocal();
        }
}

void networkCoinShoot::EndTurn(bool shotClockIsUp) {
    const bool owner = isOwner();
    // When the shot clock runs out, a phone that does not own the coin may pass the turn as well.
    // The position and rotation still come from the owner alone, whose coin is the reference.
    if ((owner || shotClockIsUp) && view_ && inRoom()) {
        net::send(*view_, rpc::SwitchTurns);
        if (owner) {
            net::send(*view_, rpc::CorrectCoinPosition, transform().position());
            net::send(*view_, rpc::CorrectCoinRotation, Quat::aboutZ(transform().rotation()));
        }
    }
    // Lets the defender's phone earn contact credit again in the next turn.
    sliderUpdated = false;
}

void networkCoinShoot::SwitchTurns() {
    CancelPowerUps();
    if (auto* manager = networkGameManager::Instance(app())) manager->StartShotClockLocal();
    // For the next 0.1 seconds a goal does not count, and a coin lying in a hand's area is pushed
    // out by onTriggerStay2D().
    getOffMyHands = true;
    invoke("resetGetOffMyHands", kTurnChangeGrace);
    // This is a toggle, so a turn change needs exactly one SwitchTurns on each phone; a second
    // would hand the turn back.
    inactive = !inactive;
    mechanics().hideAimLine();
    flick_.drop();
    // Read after the flip, so this is the new shooter's phone. The delay matters: the other phone
    // is cancelling power-ups too and thaws its keeper by a call, which could undo a freeze sent
    // at once.
    if (!inactive && powerUpActive) {
        invoke(powerUpName, kPowerUpDelay);
        if (view_ && inRoom()) net::send(*view_, rpc::PlayPowerupSound);
    }
}

void networkCoinShoot::CorrectCoinPosition(Vec3 pos) {
    // A received position beyond the desk limits is pulled to the nearest edge.
    Vec3 at{std::clamp(pos.x, minX, maxX), std::clamp(pos.y, minY, maxY), pos.z};
    transform().setPosition(at);
}

void networkCoinShoot::CorrectCoinRotation(Quat rot) { transform().setRotation(rot.angleZ()); }

void networkCoinShoot::CorrectCoinVelocity(Vec2 vel) {
    if (Rigidbody2D* rb = body())
        rb->setVelocity(vel.clampedMagnitude(core::vars(app()).MaxShotVelocity));
}

void networkCoinShoot::CorrectCoin() {
    if (!isOwner() || !view_ || !inRoom()) return;
    net::sendTo(*view_, rpc::CorrectCoinPosition, RpcTarget::All, transform().position());
    const Rigidbody2D* rb = body();
    // Without a body zero velocity is sent, which stops the coin where it is received.
    net::send(*view_, rpc::CorrectCoinVelocity, rb ? rb->velocity() : Vec2{});
}

void networkCoinShoot::onTriggerEnter2D(Collider2D& other) {
    GameObject& o = other.gameObject();
    auto* manager = networkGameManager::Instance(app());
    // Each phone's own physics may see the coin enter, so without the owner test a goal or pickup
    // could be reported twice.
    if (!view_ || !inRoom() || !isOwner()) return;
    if (o.compareTag("goal")) {
        // A goal after the final whistle, or while the last one is still being celebrated, is none.
        const bool matchOn = manager && manager->matchIsOn;
        if (!getOffMyHands && !goal && matchOn && core::vars(app()).ConnectedToInternet) {
            net::send(*view_, rpc::GoalIn);
            if (goldenGoal && manager) manager->EndMatchWithGoldenGoal();
        }
    } else if (o.compareTag("collectible")) {
        if (auto* meters = networkPowerUpController::Instance(app())) meters->fillMyPowerupSlider();
        net::send(*view_, rpc::HideCollectible);
        net::send(*view_, rpc::PlayCollectibleSound);
        if (manager) manager->CollectibleTimer = 0.0f;
    }
}

// The hands on the two phones follow streamed angles and may lie a little apart, so the coin's
// owner alone pushes the coin out from under a hand and tells the other phone where it went.
void networkCoinShoot::onTriggerStay2D(Collider2D& other) {
    if (!other.gameObject().compareTag("handsarea") || !getOffMyHands || !isOwner()) return;
    Vec3 p = transform().position();
    // Once the coin is at the push position nothing more is sent, though this runs again for as
    // long as the coin stays in the area.
    if (p.x == kHandsAreaPushX) return;
    transform().setPosition({kHandsAreaPushX, p.y, p.z});
    if (view_ && inRoom()) net::send(*view_, rpc::CorrectCoinPosition, transform().position());
}

void networkCoinShoot::onCollisionEnter2D(const Collision2D& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    core::ShotMechanics::playHitSound(*other, random());
    const core::Hit hit = core::ShotMechanics::classify(*other);
    if (!collided) {
        if (hit == core::Hit::Finger || hit == core::Hit::Keeper) {
            // The owner is the shooter, so this credits the defender's phone, once per turn. The
            // tag is kept because UpdateSlider() runs 0.3 seconds later, without the collision at
            // hand.
            if (!isOwner() && !sliderUpdated) {
                ColliderTag = other->tag();
                invoke("UpdateSlider", kHitCreditDelay);
                sliderUpdated = true;
                startTask(core::shakeCamera(MainCamera, 5));
            }
        }
        if (Rigidbody2D* rb = body()) core::ShotMechanics::bounce(*rb, hit);
        collided = true;
        invoke("resetCollided", kContactLatch);
    }
    // Outside the latch, so the owner corrects at every keeper contact, and after the bounce, so
    // that the new velocity is what gets sent.
    if (hit == core::Hit::Keeper) CorrectCoin();
    // Takes away the vertical speed and keeps the sideways one: (4, -6) becomes (4, 0).
    if (other->compareTag("kemik"))
        if (Rigidbody2D* rb = body()) rb->setVelocity({rb->velocity().x, 0.0f});
}

void networkCoinShoot::UpdateSlider() {
    // The delay before this call gives a goal time to arrive: a touch that the coin follows into
    // the goal earns nothing.
    if (goal) return;
    auto* meters = networkPowerUpController::Instance(app());
    if (!meters) return;
    const auto& v = core::vars(app());
    // ColliderTag is set only for contacts classified as finger or keeper, so "goal" here is the
    // tag of a finger that was hit, not a goal scored.
    if (ColliderTag == "goal") meters->increaseMyPowerUpSlider(v.HitFingerPowerup);
    if (ColliderTag == "keeper") meters->increaseMyPowerUpSlider(v.HitKeeperPowerup);
}

void networkCoinShoot::GoalIn() {
    // A repeated call during the celebration is dropped, so score, meter and effects change once
    // per goal.
    if (goal) return;
    auto* manager = networkGameManager::Instance(app());
    AudioSource* cheer = goalSound;
    if (!cheer)
        if (auto sounds = gameObject().getComponents<AudioSource>(); !sounds.empty())
            cheer = sounds[0];
    if (cheer) {
        cheer->setPitch(random().rangeFloat(0.9f, 1.5f));
        cheer->play();
    }
    goal = true;
    if (goalSign) {
        // It reads upright on this phone's screen, turned or not.
        if (MainCamera) goalSign->transform().setRotation(MainCamera->transform().rotation());
        if (auto* sign = goalSign->getComponent<core::GoalSign>())
            sign->Show();
        else
            goalSign->setActive(true);
    }
    if (view_ && inRoom()) net::send(*view_, rpc::Vibrator);

    const bool master = app().hasNetwork() && app().network().isMasterClient();
    // Both phones must arrive at the same spot from opposite roles. If the master client scores,
    // it takes 3 as shooter and the other phone takes 3 as defender; if the other phone scores,
    // both take -3.
    if (inactive) {
        ballY = master ? -3.0f : 3.0f;
    } else {
        // Counted only before this phone's whistle, where the other phone's view of it is settled.
        if (manager && manager->goalsCount()) manager->myScore += 1;
        ballY = master ? 3.0f : -3.0f;
    }
    if (isOwner())
        if (auto* meters = networkPowerUpController::Instance(app()))
            meters->increaseMyPowerUpSlider(core::vars(app()).GoalInPowerup);
    CorrectCoin();
    startTask(core::shakeCamera(MainCamera, 35));
    if (manager) manager->SetOpponentScoreLocal();
    invoke("resetGoal", kGoalResetDelay);
}

void networkCoinShoot::resetGoal() {
    // Each phone moves its own coin, to the spot both worked out in GoalIn(). The goal latch opens
    // only after the coin has left the goal.
    core::ShotMechanics::restCoinAt(gameObject(), {0.0f, ballY});
    goal = false;
}

void networkCoinShoot::Vibrator() {
    if (vibrated) return;
    vibrated = true;
    invoke("resetVibrated", kVibrationLatch);
}

void networkCoinShoot::HideCollectible() {
    if (auto* manager = networkGameManager::Instance(app()))
        manager->HideCollectible();
    else
        setActive(Collectible, false);
}

void networkCoinShoot::PlayCollectibleSound() {
    if (CollectibleSound) CollectibleSound->play();
}

void networkCoinShoot::PlayPowerupSound() {
    if (PowerupSound) PowerupSound->play();
}

void networkCoinShoot::setShotsLeft(const std::string& text) { setTextOn(ShotsLeft, text); }

}  // namespace tiltaro::online
