/*
 * Runs the coin for both sides of the bot match, with `inactive` deciding whose turn a goal,
 * pickup or hit counts for. The player's turn goes from press to drag to release, then waits in
 * update until the coin is slow enough for EndTurn. Scoring raises `goal`, which blocks new
 * presses and further goals until the delayed resetPositionAfterGoal brings the coin back.
 * Power-ups are operations invoked by name, so awake has to define them before PlayerPowerUp or
 * BotPowerUp can start one, and CancelPowerUps takes their texts and ice away at the end of the
 * turn.
 */
#include "botmatch/coinShoot.h"

#include "botmatch/PowerUpController.h"
#include "botmatch/TurnHandover.h"
#include "botmatch/VexoKeeper.h"
#include "botmatch/dungeonKeeper.h"
#include "botmatch/keeperFaceMouseLocal.h"
#include "botmatch/vexoBehaviour.h"
#include "core/CameraShake.h"
#include "core/GoalSign.h"
#include "core/Rules.h"
#include "core/Vars.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::botmatch {

namespace {

constexpr float kGoalResetDelay = 1.8f;
constexpr float kHitCreditDelay = 0.3f;
constexpr float kPowerUpDelay = 0.3f;
constexpr float kHandsAreaPushX = 1.5f;

}  // namespace

coinShoot* coinShoot::Instance(AppContext& app) { return app.instance<coinShoot>(); }

Rigidbody2D* coinShoot::body() const { return gameObject().getComponent<Rigidbody2D>(); }

// Built anew on each call, so the current camera, bounds and speed cap are used. speedCap has to
// be filled before setFullPower, which takes it as an argument.
core::ShotMechanics coinShoot::mechanics() const {
    core::ShotMechanics m;
    m.camera = MainCamera;
    m.aimLine = CoinShootNotCurve;
    m.bounds = {minX, maxX, minY, maxY};
    m.speedCap = core::vars(app()).MaxShotVelocity;
    m.setFullPower(body(), m.speedCap, app().time().fixedDeltaTime);
    return m;
}

void coinShoot::awake() {
    app().setInstance(this);
    // These strings must match the names given to invoke. The power-up names also arrive at run
    // time through powerUpName and botPowerupName, so a renamed operation must be renamed where
    // those are rolled too.
    defineOperation("resetPositionAfterGoal", [this] { resetPositionAfterGoal(); });
    defineOperation("resetGetOffMyHands", [this] { resetGetOffMyHands(); });
    defineOperation("UpdateSlider", [this] { UpdateSlider(); });
    defineOperation("DoubleShot", [this] { DoubleShot(); });
    defineOperation("FreezeKeeper", [this] { FreezeKeeper(); });
    defineOperation("Penalty", [this] { Penalty(); });
    defineOperation("BotDoubleShot", [this] { BotDoubleShot(); });
    defineOperation("BotFreezeKeeper", [this] { BotFreezeKeeper(); });
    defineOperation("BotPenalty", [this] { BotPenalty(); });
    defineOperation("HideGoalSign", [this] { HideGoalSign(); });

    // With `inactive` false the player has the first turn.
    inactive = coinShot = coinClicked = goal = getOffMyHands = overTime = MatchFinished = false;
    sliderUpdated = powerUpActive = powerUpThisTurn = botPowerupThisTurn = false;
    botGoalStreak = botGoalsReceivedStreak = 0;
    setActive(MyIce, false);
    setActive(VexoIce, false);
    setActive(goalSign, false);
    playerScore = vexoScore = 0.0f;
    doubleShot = 1;
    coinWait = 0.0f;
    if (ScoreBoard) ScoreBoard->setText("0-0");
    const auto& v = core::vars(app());
    maxY = v.MaxY;
    minY = v.MinY;
    maxX = v.MaxX;
    minX = v.MinX;
    transform().setPosition({0.0f, -3.0f, core::ShotMechanics::kCoinZ});
}

void coinShoot::onDestroy() {
    // The slot is emptied only if it still holds this object, so a controller registered later is
    // not lost.
    if (app().instance<coinShoot>() == this) app().setInstance<coinShoot>(nullptr);
}

void coinShoot::update() {
    const auto& v = core::vars(app());
    const core::ShotMechanics m = mechanics();
    // Runs on the bot's turn as well; the velocity it returns decides further down whether the
    // player's turn is over.
    const Vec2 velocity = m.keepOnDesk(gameObject());

    Input& in = app().input();
    if (MainCamera) mouseCurrent = m.pointerWorld(app());

    if (GameObject* pressed = m.pressedCoin(app(), mouseCurrent)) {
        // coinShot bars a press once the turn's last flick is made. After the first flick of a
        // double shot it is still false, so the second press is accepted.
        if (!goal && !inactive && !coinShot && !MatchFinished && v.ConnectedToInternet) {
            currentCoin = pressed;
            clicked = mouseCurrent;
            coinClicked = true;
        }
    }

    Vec2 delta = in.pointerDelta();
    if (in.pointerHeld() && coinClicked && (delta.x != 0.0f || delta.y != 0.0f) && !inactive)
        DrawStraightLine();

    if (in.pointerReleasedThisFrame() && coinClicked && !inactive) PrepareForShot();

    if (coinShot) {
        coinWait += deltaTime();
        // Both conditions are needed: a coin at rest after 1 s still waits until 3 s, and one
        // still rolling at 3 s holds the turn until it slows down. Without the wait, a coin that
        // has barely begun to move could end the turn.
        if (coinWait >= 3.0f && velocity.length() <= v.MinimumCoinVelocityBeforeEndTurn) {
            EndTurn();
            coinWait = 0.0f;
        }
    }
}

// The pencil arrow shows the flick a release here would make.
void coinShoot::DrawStraightLine() {
    // Uses the same flickForce and multiplier as PrepareForShot, which keeps the arrow true to the
    // shot.
    const Vec2 force =
        core::ShotMechanics::flickForce(clicked, mouseCurrent, core::vars(app()).ShotMultiplier);
    mechanics().drawAimLine(coin().transform().position(), force);
}

void coinShoot::PrepareForShot() {
    // Cleared first, so that one press gives one flick.
    coinClicked = false;
    released = MainCamera ? mechanics().pointerWorld(app()) : mouseCurrent;
    ShootTheBall(
        core::ShotMechanics::flickForce(clicked, released, core::vars(app()).ShotMultiplier));
    hideAimLine();
}

void coinShoot::ShootTheBall(Vec2 shotVector) {
    core::ShotMechanics::flick(coin(), shotVector);

    // In a double shot the count goes from 2 to 1 on the first flick, and the shot clock keeps
    // running. The second flick brings it to 0, which stops the clock and starts the wait for the
    // end of the turn. A normal turn goes from 1 to 0 at once.
    --doubleShot;
    setShotsLeftText(doubleShot);

    // Rolled per flick, so a double shot gives the keeper two chances to dive.
    if (auto* keeper = VexoKeeper::Instance(app())) keeper->RollForPlunge();

    if (doubleShot <= 0) {
        coinShot = true;
        if (auto* m = dungeonKeeper::Instance(app())) m->ShotClockStopped = true;
    }
}

void coinShoot::setShotsLeftText(int shots) { setTextOn(ShotsLeft, "x" + std::to_string(shots)); }

void coinShoot::onTriggerEnter2D(Collider2D& other) {
    const auto& v = core::vars(app());
    GameObject& o = other.gameObject();

    // `goal` stops a coin that is still in the goal from scoring again.
    if (o.compareTag("goal") && !getOffMyHands && !MatchFinished && !goal && v.ConnectedToInternet)
        scoreGoal();

    if (o.compareTag("collectible")) {
        if (CollectibleSound) CollectibleSound->play();
        if (auto* meters = PowerUpController::Instance(app())) {
            // The pickup fills the meter of the side whose turn it is, even if the coin only rolls
            // into it.
            if (inactive)
                meters->fillOpponentPowerupSlider();
            else
                meters->fillMyPowerupSlider();
        }
        if (auto* manager = dungeonKeeper::Instance(app())) {
            manager->HideCollectible();
            manager->CollectibleTimer = 0.0f;
            manager->BotSeesCollectible = false;
        }
    }

    // Written after scoreGoal so that a goal counted in this same call shows at once.
    if (ScoreBoard)
        ScoreBoard->setText(core::shortNumber(playerScore) + "-" + core::shortNumber(vexoScore));
}

// The goal counts for the side whose turn it is, whichever goal the coin entered.
void coinShoot::scoreGoal() {
    const auto& v = core::vars(app());
    auto* meters = PowerUpController::Instance(app());
    if (goalSound) {
        goalSound->setPitch(random().rangeFloat(0.9f, 1.5f));
        goalSound->play();
    }
    goal = true;
    ShowGoalSign();
    if (inactive) {
        vexoScore += 1.0f;
        // The coin comes back on the side that conceded: y -3 for the player, where the match also
        // starts, and y 3 for the bot.
        ballY = -3.0f;
        if (meters) meters->increaseOpponentPowerUpSlider(v.GoalInPowerup);
        ++botGoalStreak;
        botGoalsReceivedStreak = 0;
    } else {
        playerScore += 1.0f;
        ballY = 3.0f;
        if (meters) meters->increaseMyPowerUpSlider(v.GoalInPowerup);
        ++botGoalsReceivedStreak;
        botGoalStreak = 0;
    }
    startTask(ShakeCamera(35));
    invoke("resetPositionAfterGoal", kGoalResetDelay);
    // The score has to be raised before this call, because EndGameWithScore compares the two
    // totals to find the winner.
    if (overTime)
        if (auto* manager = dungeonKeeper::Instance(app())) manager->EndGameWithScore();

    if (auto* bot = vexoBehaviour::Instance(app())) {
        // Goals in a row by the bot pass 20 and 40 with "happy", then 40, 60 and so on with
        // "teasing". Each goal zeroes the other side's streak, so the "angry" case below cannot
        // follow in the same call.
        if (botGoalStreak == 1 || botGoalStreak == 2)
            bot->SendSmiley("happy", 20.0f * static_cast<float>(botGoalStreak));
        else if (botGoalStreak >= 3)
            bot->SendSmiley("teasing", 20.0f * static_cast<float>(botGoalStreak - 1));
        if (botGoalsReceivedStreak >= 1)
            bot->SendSmiley("angry", 20.0f * static_cast<float>(botGoalsReceivedStreak));
    }
}

void coinShoot::onTriggerStay2D(Collider2D& other) {
    if (!other.gameObject().compareTag("handsarea") || !getOffMyHands) return;
    Vec3 p = transform().position();
    // Only x changes, so the coin slides out sideways at its own height.
    transform().setPosition({kHandsAreaPushX, p.y, p.z});
}

void coinShoot::onCollisionEnter2D(const Collision2D& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    core::ShotMechanics::playHitSound(*other, random());
    const core::Hit hit = core::ShotMechanics::classify(*other);
    if (Rigidbody2D* rb = body()) core::ShotMechanics::bounce(*rb, hit);
    // The credit waits 0.3 s so that UpdateSlider can drop it if the coin goes in after the touch.
    // While sliderUpdated is set, a coin rattling between fingers and keeper earns nothing more.
    if ((hit == core::Hit::Finger || hit == core::Hit::Keeper) && !sliderUpdated) {
        ColliderTag = other->tag();
        invoke("UpdateSlider", kHitCreditDelay);
        startTask(ShakeCamera(5));
        sliderUpdated = true;
    }
}

void coinShoot::EndTurn() {
    // Comes before the handover so that the old turn's effects do not reach into the next one.
    CancelPowerUps();
    handOverTurn(app(), core::Side::Opponent);
}

void coinShoot::resetGetOffMyHands() { getOffMyHands = false; }

void coinShoot::ShowGoalSign() {
    if (!goalSign) return;
    if (auto* sign = goalSign->getComponent<core::GoalSign>())
        sign->Show();
    else
        goalSign->setActive(true);
}

void coinShoot::HideGoalSign() {
    if (!goalSign) return;
    if (auto* sign = goalSign->getComponent<core::GoalSign>())
        sign->Hide();
    else
        goalSign->setActive(false);
}

void coinShoot::resetPositionAfterGoal() {
    // The bot's flicks never set currentCoin; the coin is this object then.
    core::ShotMechanics::restCoinAt(coin(), {0.0f, ballY});
    setActive(goalSign, false);
    // Lowered last, when the coin has left the goal; from here on presses and goals count again.
    goal = false;
}

Task coinShoot::ShakeCamera(int shakerLim) { return core::shakeCamera(MainCamera, shakerLim); }

void coinShoot::UpdateSlider() {
    // A touch that ended in a goal earns the defender nothing.
    if (goal) return;
    auto* meters = PowerUpController::Instance(app());
    if (!meters) return;
    const auto& v = core::vars(app());
    // The tag is that of the solid object hit, so "goal" here pays the finger value. Any other tag
    // pays 0.
    float points = ColliderTag == "keeper" ? v.HitKeeperPowerup
                   : ColliderTag == "goal" ? v.HitFingerPowerup
                                           : 0.0f;
    // The points go to the defending side, the opposite of goals and pickups.
    if (inactive)
        meters->increaseMyPowerUpSlider(points);
    else
        meters->increaseOpponentPowerUpSlider(points);
}

void coinShoot::PlayerPowerUp() {
    if (!inactive && powerUpActive) {
        invoke(powerUpName, kPowerUpDelay);
        if (PowerupSound) PowerupSound->play();
        powerUpThisTurn = true;
    }
    // Set even when no power-up was waiting, so that dungeonKeeper::update asks once and not every
    // frame.
    if (auto* m = dungeonKeeper::Instance(app())) m->callPowerupOnce = true;
}

void coinShoot::BotPowerUp() {
    if (inactive && botPowerupActive) {
        invoke(botPowerupName, kPowerUpDelay);
        if (PowerupSound) PowerupSound->play();
        botPowerupThisTurn = true;
    }
    if (auto* m = dungeonKeeper::Instance(app())) m->callPowerupOnce = true;
}

void coinShoot::DoubleShot() {
    doubleShot = 2;
    if (auto* meters = PowerUpController::Instance(app())) meters->resetMyPowerUpSlider();
    ActivatePowerupText("Double Shot!!");
    setActive(ShotsLeft, true);
    setShotsLeftText(2);
}

void coinShoot::FreezeKeeper() {
    if (auto* keeper = VexoKeeper::Instance(app())) keeper->FreezeVexo();
    if (auto* meters = PowerUpController::Instance(app())) meters->resetMyPowerUpSlider();
    ActivatePowerupText("Keeper Frozen!!");
    setActive(VexoIce, true);
}

void coinShoot::Penalty() {
    core::ShotMechanics::placeCoin(coin(), {0.0f, 1.8f});
    ballY = 1.8f;
    if (auto* meters = PowerUpController::Instance(app())) meters->resetMyPowerUpSlider();
    ActivatePowerupText("Counter Attack!!");
}

void coinShoot::BotDoubleShot() {
    auto* bot = vexoBehaviour::Instance(app());
    // The bot's flicks are counted in vexoBehaviour; this class's own doubleShot belongs to the
    // player and stays as it is.
    if (bot) bot->doubleShot = 2;
    if (auto* meters = PowerUpController::Instance(app())) meters->resetOpponentPowerUpSlider();
    ActivatePowerupText("Double Shot!!");
    setActive(ShotsLeft, true);
    setShotsLeftText(bot ? bot->doubleShot : 2);
}

void coinShoot::BotFreezeKeeper() {
    if (auto* keeper = keeperFaceMouseLocal::Instance(app())) keeper->FreezeLocal();
    if (auto* meters = PowerUpController::Instance(app())) meters->resetOpponentPowerUpSlider();
    ActivatePowerupText("Keeper Frozen!!");
    setActive(MyIce, true);
}

void coinShoot::BotPenalty() {
    core::ShotMechanics::placeCoin(coin(), {0.0f, -2.1f});
    ballY = -2.1f;
    if (auto* meters = PowerUpController::Instance(app())) meters->resetOpponentPowerUpSlider();
    ActivatePowerupText("Counter Attack!!");
}

void coinShoot::ActivatePowerupText(const std::string& text) {
    setActive(DoubleShotText, true);
    setTextOn(DoubleShotText, text);
}

// Resets both sides whoever was shooting, so it needs no knowledge of which power-up ran. A keeper
// left frozen here would stay frozen into the next turn.
void coinShoot::CancelPowerUps() {
    setTextOn(ShotsLeft, "");
    setActive(ShotsLeft, false);
    doubleShot = 1;
    setActive(DoubleShotText, false);
    if (auto* keeper = VexoKeeper::Instance(app())) keeper->UnfreezeVexo();
    if (auto* keeper = keeperFaceMouseLocal::Instance(app())) keeper->UnFreezeLocal();
    powerUpThisTurn = false;
    botPowerupThisTurn = false;
    setActive(MyIce, false);
    setActive(VexoIce, false);
}

}  // namespace tiltaro::botmatch
