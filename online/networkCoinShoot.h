// The shot controller on the coin of an online match, on both phones. The shooter's drag becomes a
// shot that the service relays to both phones, so both push the coin alike; the coin's owner (the
// last phone that asked for it, at the start of its drag) ends the turn, reports goals and
// pickups, and corrects the other phone's coin at keeper contacts, goals and turn ends. A phone
// that starts its turn with a full meter plays its power-up. Flick, aim line, bounds, bounce and
// goal effects are the shared shot mechanics.
#pragma once

#include <string>

#include "core/ShotMechanics.h"
#include "match/view/FlickInput.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/net/NetValue.h"

namespace tiltaro {
class AudioSource;
class Camera;
class NetworkView;
class Rigidbody2D;
}  // namespace tiltaro

namespace tiltaro::online {

class networkCoinShoot : public Component {
public:
    static networkCoinShoot* Instance(AppContext& app);

    bool inactive = false;  // this phone's player defends
    bool coinShot = false;  // the turn's last shot is made and the coin moves
    float coinWait = 0.0f;
    bool goal = false;
    bool collided = false;
    bool getOffMyHands = false;
    bool sliderUpdated = false;
    std::string ColliderTag;
    int doubleShot = 1;
    float ballY = 3.0f;
    float maxX = 0, minX = 0, maxY = 0, minY = 0;
    bool goldenGoal = false;
    bool powerUpActive = false;
    std::string powerUpName;
    bool vibrated = false;

    GameObject* CoinShootNotCurve = nullptr;  // carries a LineRenderer
    GameObject* goalSign = nullptr;           // carries a core::GoalSign
    GameObject* DoubleShotText = nullptr;     // carries a Text
    GameObject* ShotsLeft = nullptr;          // carries a Text
    Camera* MainCamera = nullptr;
    GameObject* Collectible = nullptr;
    // The ice over the keeper of each goal: the freeze overlay.
    GameObject* BottomFreezer = nullptr;
    GameObject* TopFreezer = nullptr;
    AudioSource* goalSound = nullptr;  // the cheer; the coin's first sound when none is given
    AudioSource* CollectibleSound = nullptr;
    AudioSource* PowerupSound = nullptr;

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter2D(Collider2D& other) override;
    void onTriggerStay2D(Collider2D& other) override;
    void onCollisionEnter2D(const Collision2D& collision) override;
    void onDestroy() override;

    // Received calls.
    void ShootTheBall(Vec2 shotVector);
    void SwitchTurns();
    void CorrectCoinPosition(Vec3 pos);
    void CorrectCoinRotation(Quat rot);
    void CorrectCoinVelocity(Vec2 vel);
    void GoalIn();
    void Vibrator();
    void HideCollectible();
    void PlayCollectibleSound();
    void PlayPowerupSound();
    void ActivatePowerupText(const std::string& text);
    void ShowFreezer(Vec3 pos, Vec3 rot);
    void HideFreezer();
    void RepositionCoinForPenalty(float yPosition);

    // Used by the match manager.
    void EndTurn(bool shotClockIsUp);
    void CancelPowerUps();
    void SetInitialParameters();

    // The power-ups, run by name on the new shooter's phone.
    void DoubleShot();
    void FreezeKeeper();
    void Penalty();

    // A drag that started on the coin is under way; dropping it lets go without a flick.
    bool dragging() const { return flick_.dragging(); }
    void dropDrag() { flick_.drop(); }

    // This phone performs the owner's duties for the coin.
    bool isOwner() const;
    NetworkView* view() const { return view_; }
    Rigidbody2D* body() const;
    core::ShotMechanics mechanics() const;

private:
    void bindCalls();
    void CorrectCoin();
    void UpdateSlider();
    void resetGoal();
    void setShotsLeft(const std::string& text);
    bool inRoom() const;

    NetworkView* view_ = nullptr;
    match::FlickInput flick_;
};

}  // namespace tiltaro::online
