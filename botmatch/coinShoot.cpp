#include "botmatch/coinShoot.h"

#include <algorithm>

#include "botmatch/PowerUpController.h"
#include "botmatch/VexoKeeper.h"
#include "botmatch/dungeonKeeper.h"
#include "botmatch/keeperFaceMouseLocal.h"
#include "botmatch/vexoBehaviour.h"
#include "core/Rules.h"
#include "core/Vars.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::botmatch {

namespace {

constexpr float kPressRadius = 0.7f;
constexpr float kCoinZ = -4.0f;
constexpr float kEndTurnWait = 3.0f;
constexpr float kGoalResetDelay = 1.8f;
constexpr float kTurnChangeGrace = 0.1f;
constexpr float kHitCreditDelay = 0.3f;
constexpr float kPowerUpDelay = 0.3f;
constexpr float kHandsAreaPushX = 1.5f;

void setTextOn(GameObject* object, const std::string& text) {
    if (!object) return;
    if (auto* t = object->getComponent<Text>()) t->setText(text);
}

void setActive(GameObject* object, bool active) {
    if (object) object->setActive(active);
}

}  // namespace

coinShoot* coinShoot::Instance(AppContext& app) { return app.instance<coinShoot>(); }

Rigidbody2D* coinShoot::body() const { return gameObject().getComponent<Rigidbody2D>(); }

void coinShoot::awake() {
    app().setInstance(this);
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
    transform().setPosition({0.0f, -3.0f, kCoinZ});
}

void coinShoot::onDestroy() {
    if (app().instance<coinShoot>() == this) app().setInstance<coinShoot>(nullptr);
}

void coinShoot::update() {
    const auto& v = core::vars(app());
    Rigidbody2D* rb = body();

    Vec2 velocity{};
    if (rb) {
        velocity = rb->velocity().clampedMagnitude(v.MaxShotVelocity);
        rb->setVelocity(velocity);
    }

    Vec3 p = transform().position();
    Vec3 clamped{std::clamp(p.x, minX, maxX), std::clamp(p.y, minY, maxY), p.z};
    if (!(clamped == p)) transform().setPosition(clamped);

    Input& in = app().input();
    if (MainCamera) {
        Vec3 w = MainCamera->screenToWorldPoint(in.pointerPosition());
        mouseCurrent = {w.x, w.y};
    }

    // A tap on a panel or button drawn over the coin belongs to the UI, not to a flick.
    if (in.pointerPressedThisFrame() && app().hasPhysics() &&
        !app().service<UiInput>().pressOnUi(app())) {
        for (Collider2D* c : app().physics().overlapCircleAll(mouseCurrent, kPressRadius)) {
            if (!c->gameObject().compareTag("coin")) continue;
            if (!goal && !inactive && !coinShot && !MatchFinished && v.ConnectedToInternet) {
                currentCoin = &c->gameObject();
                clicked = mouseCurrent;
                coinClicked = true;
            }
        }
    }

    Vec2 delta = in.pointerDelta();
    if (in.pointerHeld() && coinClicked && (delta.x != 0.0f || delta.y != 0.0f) && !inactive)
        DrawStraightLine();

    if (in.pointerReleasedThisFrame() && coinClicked && !inactive) PrepareForShot();

    if (coinShot) {
        coinWait += deltaTime();
        if (coinWait >= kEndTurnWait && velocity.length() <= v.MinimumCoinVelocityBeforeEndTurn) {
            EndTurn();
            coinWait = 0.0f;
        }
    }
}

void coinShoot::DrawStraightLine() {
    if (!CoinShootNotCurve) return;
    CoinShootNotCurve->setActive(true);
    auto* line = CoinShootNotCurve->getComponent<LineRenderer>();
    if (!line) return;
    Vec3 from = currentCoin ? currentCoin->transform().position() : transform().position();
    line->setPositionCount(2);
    line->setPosition(0, {from.x, from.y, kCoinZ});
    line->setPosition(1, {mouseCurrent.x, mouseCurrent.y, kCoinZ});
    line->startColor = Color::blue();
    line->endColor = Color::red();
    line->startWidth = 0.01f;
    line->endWidth = 0.5f;
}

void coinShoot::PrepareForShot() {
    coinClicked = false;
    if (MainCamera) {
        Vec3 w = MainCamera->screenToWorldPoint(app().input().pointerPosition());
        released = {w.x, w.y};
    } else {
        released = mouseCurrent;
    }
    ShootTheBall((released - clicked) * core::vars(app()).ShotMultiplier);
    setActive(CoinShootNotCurve, false);
}

void coinShoot::ShootTheBall(Vec2 shotVector) {
    GameObject* coin = currentCoin ? currentCoin : &gameObject();
    if (auto* rb = coin->getComponent<Rigidbody2D>()) rb->addForce(shotVector);
    auto sounds = coin->getComponents<AudioSource>();
    if (sounds.size() >= 2) sounds[1]->play();

    --doubleShot;
    setShotsLeftText(doubleShot);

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
    auto* meters = PowerUpController::Instance(app());
    auto* manager = dungeonKeeper::Instance(app());

    if (o.compareTag("goal") && !getOffMyHands && !MatchFinished && !goal && v.ConnectedToInternet) {
        if (goalSound) {
            goalSound->setPitch(random().rangeFloat(0.9f, 1.5f));
            goalSound->play();
        }
        goal = true;
        ShowGoalSign();
        if (inactive) {
            vexoScore += 1.0f;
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
        if (overTime && manager) manager->EndGameWithScore();

        if (auto* bot = vexoBehaviour::Instance(app())) {
            if (botGoalStreak == 1 || botGoalStreak == 2)
                bot->SendSmiley("happy", 20.0f * static_cast<float>(botGoalStreak));
            else if (botGoalStreak >= 3)
                bot->SendSmiley("teasing", 20.0f * static_cast<float>(botGoalStreak - 1));
            if (botGoalsReceivedStreak >= 1)
                bot->SendSmiley("angry", 20.0f * static_cast<float>(botGoalsReceivedStreak));
        }
    }

    if (o.compareTag("collectible")) {
        if (CollectibleSound) CollectibleSound->play();
        if (meters) {
            if (inactive)
                meters->fillOpponentPowerupSlider();
            else
                meters->fillMyPowerupSlider();
        }
        if (manager) {
            manager->HideCollectible();
            manager->CollectibleTimer = 0.0f;
            manager->BotSeesCollectible = false;
        }
    }

    if (ScoreBoard)
        ScoreBoard->setText(core::shortNumber(playerScore) + "-" + core::shortNumber(vexoScore));
}

void coinShoot::onTriggerStay2D(Collider2D& other) {
    if (!other.gameObject().compareTag("handsarea") || !getOffMyHands) return;
    Vec3 p = transform().position();
    transform().setPosition({kHandsAreaPushX, p.y, p.z});
}

void coinShoot::onCollisionEnter2D(const Collision2D& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    if (auto* sound = other->getComponent<AudioSource>()) {
        sound->setPitch(random().rangeFloat(0.9f, 1.5f));
        sound->play();
    }
    Rigidbody2D* rb = body();
    if (other->compareTag("goal") || other->compareTag("keeper")) {
        if (rb) {
            Vec2 vel = rb->velocity();
            rb->setVelocity({vel.x * 0.25f, vel.y / 5.0f});
        }
        if (!sliderUpdated) {
            ColliderTag = other->tag();
            invoke("UpdateSlider", kHitCreditDelay);
            startTask(ShakeCamera(5));
            sliderUpdated = true;
        }
    } else if (other->compareTag("desk")) {
        if (rb) rb->setVelocity(rb->velocity() * 1.4f);
    }
}

void coinShoot::EndTurn() {
    CancelPowerUps();
    getOffMyHands = true;
    inactive = true;
    coinShot = false;
    sliderUpdated = false;
    if (auto* m = dungeonKeeper::Instance(app())) {
        m->ResetShotClock();
        m->ShotClockStopped = false;
        m->callPowerupOnce = false;
    }
    invoke("resetGetOffMyHands", kTurnChangeGrace);
    setActive(CoinShootNotCurve, false);
}

void coinShoot::resetGetOffMyHands() { getOffMyHands = false; }

void coinShoot::ShowGoalSign() {
    if (!goalSign) return;
    goalSign->setActive(true);
    startTask(GoalSignFancy());
}

Task coinShoot::GoalSignFancy() {
    float elapsed = 0.0f;
    const float duration = 0.3f;
    while (elapsed < duration) {
        elapsed += deltaTime();
        float s = std::clamp(elapsed / duration, 0.0f, 1.0f);
        if (goalSign) goalSign->transform().localScale = {s, s, s};
        co_await nextFrame();
    }
    startTask(GoalSignHide());
}

Task coinShoot::GoalSignHide() {
    float elapsed = 0.0f;
    const float duration = 1.3f;
    while (elapsed < duration) {
        elapsed += deltaTime();
        if (goalSign) {
            if (auto* sprite = goalSign->getComponent<SpriteRenderer>())
                sprite->color = sprite->color.withAlpha(std::clamp(1.0f - elapsed / duration, 0.0f, 1.0f));
        }
        co_await nextFrame();
    }
    HideGoalSign();
}

void coinShoot::HideGoalSign() {
    if (!goalSign) return;
    if (auto* sprite = goalSign->getComponent<SpriteRenderer>()) sprite->color = sprite->color.withAlpha(1.0f);
    goalSign->setActive(false);
}

void coinShoot::placeCoin(Vec2 position) {
    GameObject* coin = currentCoin ? currentCoin : &gameObject();
    coin->transform().setPosition({position.x, position.y, kCoinZ});
}

void coinShoot::resetPositionAfterGoal() {
    placeCoin({0.0f, ballY});
    // The bot's flicks never set currentCoin; the coin is this object then.
    GameObject* coin = currentCoin ? currentCoin : &gameObject();
    if (auto* rb = coin->getComponent<Rigidbody2D>()) {
        rb->setVelocity({});
        rb->setAngularVelocity(0.0f);
    }
    setActive(goalSign, false);
    goal = false;
}

Task coinShoot::ShakeCamera(int shakerLim) {
    int counter = 0;
    while (true) {
        if (!MainCamera) co_return;
        Transform& cam = MainCamera->transform();
        Vec3 p = cam.position();
        float x = p.x == 0.0f ? 0.05f : p.x == 0.05f ? -0.05f : p.x == -0.05f ? 0.05f : 0.0f;
        cam.setPosition({x, p.y, -10.0f});
        if (counter > shakerLim) {
            cam.setPosition({0.0f, p.y, -10.0f});
            co_return;
        }
        ++counter;
        co_await seconds(0.01f);
    }
}

void coinShoot::UpdateSlider() {
    if (goal) return;
    auto* meters = PowerUpController::Instance(app());
    if (!meters) return;
    const auto& v = core::vars(app());
    float points = ColliderTag == "keeper" ? v.HitKeeperPowerup : ColliderTag == "goal" ? v.HitFingerPowerup : 0.0f;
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
    placeCoin({0.0f, 1.8f});
    ballY = 1.8f;
    if (auto* meters = PowerUpController::Instance(app())) meters->resetMyPowerUpSlider();
    ActivatePowerupText("Counter Attack!!");
}

void coinShoot::BotDoubleShot() {
    auto* bot = vexoBehaviour::Instance(app());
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
    placeCoin({0.0f, -2.1f});
    ballY = -2.1f;
    if (auto* meters = PowerUpController::Instance(app())) meters->resetOpponentPowerUpSlider();
    ActivatePowerupText("Counter Attack!!");
}

void coinShoot::ActivatePowerupText(const std::string& text) {
    setActive(DoubleShotText, true);
    setTextOn(DoubleShotText, text);
}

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
