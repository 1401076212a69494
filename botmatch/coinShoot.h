// The shot controller on the coin of the bot match: turns the player's drag into a flick, keeps
// the coin on the desk and under the speed cap, ends the player's turn, counts goals, reacts to
// hits and carries the power-up state with the operations that apply and cancel each power-up.
#pragma once

#include <string>

#include "core/ShotMechanics.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro {
class AudioSource;
class Camera;
class Text;
class Rigidbody2D;
}  // namespace tiltaro

namespace tiltaro::botmatch {

class coinShoot : public Component {
public:
    static coinShoot* Instance(AppContext& app);

    bool coinClicked = false;
    bool goal = false;
    bool inactive = false;       // true while the bot shoots
    bool coinShot = false;       // the player's last flick of the turn is made
    bool getOffMyHands = false;  // 0.1 s after every turn change
    bool overTime = false;
    bool MatchFinished = false;
    GameObject* goalSign = nullptr;
    GameObject* CoinShootNotCurve = nullptr;  // carries a LineRenderer
    GameObject* DoubleShotText = nullptr;     // carries a Text
    Vec2 clicked{};
    Vec2 released{};
    Vec2 mouseCurrent{};
    GameObject* currentCoin = nullptr;
    float coinWait = 0.0f;
    float ballY = -3.0f;
    float maxY = 0, minY = 0, maxX = 0, minX = 0;
    float playerScore = 0.0f;
    float vexoScore = 0.0f;
    int doubleShot = 1;
    AudioSource* goalSound = nullptr;
    AudioSource* CollectibleSound = nullptr;
    AudioSource* PowerupSound = nullptr;
    Camera* MainCamera = nullptr;
    Text* ScoreBoard = nullptr;
    std::string ColliderTag;
    bool sliderUpdated = false;

    std::string powerUpName;
    bool powerUpActive = false;
    bool powerUpThisTurn = false;
    GameObject* MyIce = nullptr;
    GameObject* VexoIce = nullptr;
    bool botPowerupActive = false;
    bool botPowerupThisTurn = false;
    std::string botPowerupName;

    int botGoalsReceivedStreak = 0;
    int botGoalStreak = 0;
    GameObject* ShotsLeft = nullptr;  // carries a Text

    void awake() override;
    void update() override;
    void onTriggerEnter2D(Collider2D& other) override;
    void onTriggerStay2D(Collider2D& other) override;
    void onCollisionEnter2D(const Collision2D& collision) override;
    void onDestroy() override;

    void DrawStraightLine();
    void PrepareForShot();
    void ShootTheBall(Vec2 shotVector);
    void EndTurn();
    // The goal sign grows and fades on its own object (core::GoalSign).
    void ShowGoalSign();
    void HideGoalSign();
    void resetPositionAfterGoal();
    void resetGetOffMyHands();
    Task ShakeCamera(int shakerLim);
    void UpdateSlider();

    // Power-ups.
    void PlayerPowerUp();
    void BotPowerUp();
    void DoubleShot();
    void FreezeKeeper();
    void Penalty();
    void BotDoubleShot();
    void BotFreezeKeeper();
    void BotPenalty();
    void ActivatePowerupText(const std::string& text);
    void CancelPowerUps();

    // The coin's body (the controller sits on the coin).
    Rigidbody2D* body() const;
    // The shared flick mechanics over this controller's camera, aim line and bounds.
    core::ShotMechanics mechanics() const;
    void hideAimLine() const { mechanics().hideAimLine(); }
    // The coin the flicks push: the one the last press picked, else this object.
    GameObject& coin() { return currentCoin ? *currentCoin : gameObject(); }

private:
    void setShotsLeftText(int shots);
    void scoreGoal();
};

}  // namespace tiltaro::botmatch
