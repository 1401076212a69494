/*
 * Runs the tutorial's coin from the press to the end of the turn, and its goals. update() turns a
 * drag into a shot, then watches the coin until it stops, when EndTurn opens a short grace.
 * getOffMyHands and goalPending_ decide whether a goal trigger counts; scoreGoal starts the lesson
 * step for that goal and schedules resetGoal, which lets goals count again. awake() has to come
 * before the first update(), since it sets the bounds that mechanics() reads.
 */
#include "tutorial/coinShootTutorial.h"

#include "backend/TutorialReports.h"
#include "core/CameraShake.h"
#include "core/GoalSign.h"
#include "core/ProfileStore.h"
#include "core/SceneIndex.h"
#include "core/Vars.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/physics/Physics2D.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "tutorial/TutorialManager.h"

namespace tiltaro::tutorial {

namespace {

constexpr int kGoalShake = 35;
constexpr int kHitShake = 5;

}  // namespace

coinShootTutorial* coinShootTutorial::Instance(AppContext& app) {
    return app.instance<coinShootTutorial>();
}

// Built anew on each call, so a change to the bounds, the camera or the tuning values takes effect
// at the next use.
core::ShotMechanics coinShootTutorial::mechanics() const {
    core::ShotMechanics m;
    m.camera = MainCamera;
    m.aimLine = CoinShootNotCurve;
    m.bounds = {minX, maxX, minY, maxY};
    m.speedCap = 0.0f;  // the tutorial's coin is not capped
    // The aim arrow shows power on the match's scale, so the lesson teaches the match's feel.
    m.setFullPower(gameObject().getComponent<Rigidbody2D>(), core::vars(app()).MaxShotVelocity,
                   app().time().fixedDeltaTime);
    return m;
}

void coinShootTutorial::awake() {
    // EndTurn and scoreGoal schedule these by name through invoke(), so the strings must stay the
    // same in both places.
    defineOperation("resetGoal", [this] { resetGoal(); });
    defineOperation("resetGetOffMyHands", [this] { resetGetOffMyHands(); });

    goals = 0;
    app().setInstance(this);
    for (GameObject* hidden : {PowerUpShader, FastSlideDown, SlowSlideDown, StopSlideDown,
                               StopSlideDownDS, Collectible, EndTutorialScreen, goalSign})
        setActive(hidden, false);
    coinClicked = coinShot = getOffMyHands = false;
    active = true;
    minX = kBox.minX;
    maxX = kBox.maxX;
    minY = kBox.minY;
    maxY = kBox.maxY;
    // The height at which resetGoal puts the coin; scoreGoal changes it to -3 before it schedules
    // that reset.
    ballY = 3.0f;
    core::ShotMechanics::placeCoin(gameObject(), kCoinStart);

    IPreferences& prefs = app().prefs();
    if (core::profile::isLoggedIn(prefs)) SetUserTutored();
    // The next random match goes straight online, guests' too, whether or not the backend heard.
    prefs.setString("matchtutored", "1");
}

void coinShootTutorial::onDestroy() {
    if (app().instance<coinShootTutorial>() == this) app().setInstance<coinShootTutorial>(nullptr);
}

void coinShootTutorial::SetUserTutored() {
    backend::SetMatchTutored(app(), gameObject().lifeToken());
}

void coinShootTutorial::update() {
    const core::ShotMechanics m = mechanics();
    m.keepOnDesk(gameObject());
    mouseCurrent = m.pointerWorld(app());
    Input& in = app().input();

    // `active` is tested only at the press. Clearing it in the middle of a drag does not cancel
    // that drag, because the release looks at coinClicked alone.
    if (GameObject* pressed = m.pressedCoin(app(), mouseCurrent); pressed && active) {
        currentCoin = pressed;
        clicked = mouseCurrent;
        coinClicked = true;
        setActive(Gesture, false);
        if (auto* guide = TutorialManager::Instance(app())) guide->firstShotTaken = true;
    }

    const Vec2 moved = in.pointerDelta();
    // The arrow is redrawn only on frames in which the pointer moved.
    if (in.pointerHeld() && coinClicked && (moved.x != 0.0f || moved.y != 0.0f))
        m.drawAimLine((currentCoin ? *currentCoin : gameObject()).transform().position(),
                      core::ShotMechanics::flickForce(clicked, mouseCurrent, kFlickForce));

    // Without coinClicked, letting go after a press elsewhere on the screen would shoot the coin.
    if (in.pointerReleasedThisFrame() && coinClicked) PrepareForShot();

    if (coinShot) {
        coinWait += deltaTime();
        // The wait keeps the coin from being judged at rest in the first moments after the flick.
        if (coinWait > kRestCheckAfter && currentCoin) {
            const auto* body = currentCoin->getComponent<Rigidbody2D>();
            const Vec2 v = body ? body->velocity() : Vec2{};
            // The test is for exactly zero, so a coin that still creeps keeps the turn open. A
            // coin without a body counts as stopped.
            if (v.x == 0.0f && v.y == 0.0f) {
                EndTurn();
                coinWait = 0.0f;
            }
        }
    }
}

void coinShootTutorial::PrepareForShot() {
    coinClicked = false;
    released = mouseCurrent;
    mechanics().hideAimLine();
    // The same force calculation draws the aim arrow, so a change to one has to be made to the
    // other or the arrow will mislead.
    ShootTheBall(core::ShotMechanics::flickForce(clicked, released, kFlickForce));
}

void coinShootTutorial::ShootTheBall(Vec2 shotVector) {
    core::ShotMechanics::flick(gameObject(), shotVector);
    coinShot = true;
}

// Launches the coin that was pressed, if there is one, while the overload above launches this
// object; the curve has no effect.
void coinShootTutorial::ShootTheBall(Vec2 shotVector, Vec3 /*curveVector*/) {
    core::ShotMechanics::flick(currentCoin ? *currentCoin : gameObject(), shotVector);
    coinShot = true;
}

void coinShootTutorial::EndTurn() {
    // For kTurnEndGrace seconds goals do not count and a coin under the hand is moved to the
    // centre.
    getOffMyHands = true;
    coinShot = false;
    invoke("resetGetOffMyHands", kTurnEndGrace);
}

void coinShootTutorial::resetGetOffMyHands() { getOffMyHands = false; }

// The stay event is needed because the coin may already lie in the area when the grace begins, and
// then no new enter event comes.
void coinShootTutorial::onTriggerStay2D(Collider2D& other) {
    if (!other.gameObject().compareTag("handsarea") || !getOffMyHands) return;
    core::ShotMechanics::placeCoin(currentCoin ? *currentCoin : gameObject(), {0.0f, 0.0f});
}

void coinShootTutorial::onCollisionEnter2D(const Collision2D& collision) {
    GameObject* struck = collision.gameObject;
    if (!struck) return;
    // Each obstacle knocks at its own pitch; the coin keeps its speed.
    if (auto* sound = struck->getComponent<AudioSource>()) sound->play();
    if (core::ShotMechanics::classify(*struck) == core::Hit::Finger)
        startTask(core::shakeCamera(MainCamera, kHitShake));
}

void coinShootTutorial::onTriggerEnter2D(Collider2D& other) {
    GameObject& o = other.gameObject();
    // goalPending_ holds from the goal until resetGoal, so a coin that touches the goal again
    // during the celebration is not counted twice.
    if (o.compareTag("goal") && !getOffMyHands && !goalPending_) scoreGoal();
    if (o.compareTag("collectible")) startTask(Collected());
}

void coinShootTutorial::scoreGoal() {
    goalPending_ = true;
    if (auto sounds = gameObject().getComponents<AudioSource>(); !sounds.empty()) sounds[0]->play();
    if (goalSign) {
        if (auto* sign = goalSign->getComponent<core::GoalSign>())
            sign->Show();
        else
            goalSign->setActive(true);
    }
    ballY = -3.0f;
    startTask(core::shakeCamera(MainCamera, kGoalShake));
    // Here `goals` does not yet include this goal: the second one arrives with 1, starts
    // SecondScore and leaves 2. From the fourth on no step starts, but the cheer, the count and
    // the reset still happen.
    switch (goals) {
        case 0: startTask(FirstScore()); break;
        case 1:
            startTask(SecondScore());
            if (auto* guide = TutorialManager::Instance(app())) guide->firstShotTaken = true;
            break;
        case 2: startTask(ShowCollectible()); break;
        default: break;
    }
    ++goals;
    invoke("resetGoal", kReturnAfterGoal);
}

void coinShootTutorial::resetGoal() {
    // The coin leaves the goal before goalPending_ is cleared, so it is not still lying there when
    // goals count again.
    core::ShotMechanics::restCoinAt(gameObject(), {0.0f, ballY});
    if (goalSign) {
        if (auto* sign = goalSign->getComponent<core::GoalSign>())
            sign->Hide();
        else
            goalSign->setActive(false);
    }
    goalPending_ = false;
}

void coinShootTutorial::EndTutorial() {
    if (!app().hasScene(core::scene::kOnlineMatch)) {
        // Until online matches exist, the match after the tutorial is played against the bot.
        log().warning("No online match scene; playing against the bot");
        app().loadScene(core::scene::kBotMatch);
        return;
    }
    app().loadScene(core::scene::kOnlineMatch);
}

void coinShootTutorial::Restart() { app().loadScene(core::scene::kTutorial); }

void coinShootTutorial::setPrompt(const char* text) {
    if (TutorialPrompt) TutorialPrompt->setText(text);
}

void coinShootTutorial::movePrompt(Vec2 fromCentreUp) {
    if (!TutorialPrompt) return;
    UiRect& r = UiRect::on(TutorialPrompt->gameObject());
    r.anchorMin = r.anchorMax = {0.5f, 0.5f};
    // The argument counts y upward and the rect downward, hence the sign change.
    r.position = {fromCentreUp.x, -fromCentreUp.y};
}

}  // namespace tiltaro::tutorial
