// The tutorial match's controller on the coin: the flick of the bot match without clocks, score,
// opponent or power-up effects, and the lesson script that the goals step through: the meter
// filling, the power-up roll, the counter-attack from the penalty spot, the energy and at last the
// keeper, then the end screen. It marks the player as having started the tutorial at once.
#pragma once

#include <functional>

#include "core/ShotMechanics.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro {
class Camera;
class Slider;
class Text;
}  // namespace tiltaro

namespace tiltaro::tutorial {

class coinShootTutorial : public Component {
public:
    // Fixed values of the tutorial (not the match's tuning values).
    static constexpr core::DeskBounds kBox{-2.79f, 2.79f, -4.65f, 4.65f};
    static constexpr Vec2 kCoinStart{0.0f, -3.0f};
    static constexpr float kFlickForce = 85.0f;       // per world unit of drag
    static constexpr float kRestCheckAfter = 1.0f;    // seconds after a shot
    static constexpr float kTurnEndGrace = 0.1f;      // getOffMyHands
    static constexpr float kReturnAfterGoal = 3.0f;   // resetGoal
    static constexpr Vec2 kPenaltySpot{0.0f, 1.75f};  // the counter-attack

    static coinShootTutorial* Instance(AppContext& app);

    bool active = true;  // the coin may be picked up; off while the lesson talks
    bool coinClicked = false;
    bool coinShot = false;
    bool getOffMyHands = false;
    int goals = 0;
    Vec2 clicked{}, released{}, mouseCurrent{};
    GameObject* currentCoin = nullptr;
    float coinWait = 0.0f;
    float ballY = 3.0f;
    float minX = kBox.minX, maxX = kBox.maxX, minY = kBox.minY, maxY = kBox.maxY;

    // Scene references.
    Camera* MainCamera = nullptr;
    GameObject* CoinShootNotCurve = nullptr;  // carries a LineRenderer
    GameObject* goalSign = nullptr;           // carries a core::GoalSign
    GameObject* Gesture = nullptr;
    GameObject* PowerUpShader = nullptr;
    Slider* PowerUpSlider = nullptr;  // 0 to 100
    Text* TutorialPrompt = nullptr;   // anchored at the screen's centre
    GameObject* FastSlideDown = nullptr;
    GameObject* SlowSlideDown = nullptr;
    GameObject* StopSlideDown = nullptr;
    GameObject* StopSlideDownDS = nullptr;
    GameObject* Collectible = nullptr;
    GameObject* EndTutorialScreen = nullptr;
    GameObject* Hand =
        nullptr;  // the player's hand with the keeper, off the desk until the last lesson

    void awake() override;
    void update() override;
    void onTriggerEnter2D(Collider2D& other) override;
    void onTriggerStay2D(Collider2D& other) override;
    void onCollisionEnter2D(const Collision2D& collision) override;
    void onDestroy() override;

    void ShootTheBall(Vec2 shotVector);
    // The flick of another coin; the curve has no effect. No lesson step uses it.
    void ShootTheBall(Vec2 shotVector, Vec3 curveVector);
    void EndTurn();
    // How the report that the tutorial started reaches the backend; the scene gives it.
    void reportStartedBy(std::function<void()> report) { reportStarted_ = std::move(report); }
    void EndTutorial();  // on to the online match
    void Restart();      // the tutorial again

    // Moves the prompt to an offset from the screen's centre, y up, as the lesson script gives it.
    void movePrompt(Vec2 fromCentreUp);

private:
    core::ShotMechanics mechanics() const;
    void PrepareForShot();
    void scoreGoal();
    void resetGoal();
    void resetGetOffMyHands();
    void SetUserTutored();
    void setPrompt(const char* text);

    // The lesson script.
    Task FirstScore();
    void ScoreAgain();
    Task SecondScore();
    Task RollPowerup();
    Task ShowCollectible();
    Task Collected();
    Task PowerUpSlide(float start, float finish);
    Task KeeperGesture();

    // A goal is being celebrated: the coin has not been put back yet, so the same coin bouncing
    // in the net does not score twice.
    bool goalPending_ = false;
    std::function<void()> reportStarted_;
};

}  // namespace tiltaro::tutorial
