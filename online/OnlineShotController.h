// The shot controller on the coin of an online match, on both phones. The shooter's drag becomes a
// shot that the service relays to both phones, so both push the coin alike; the coin's owner (the
// last phone that asked for it, at the start of its drag) ends the turn, reports goals and
// pickups, and corrects the other phone's coin at keeper contacts, goals and turn ends. The turn,
// the shots, the goals and the power-ups are the match's; a phone that starts its turn with a full
// meter plays its power-up. Flick, aim line, bounds, bounce and goal effects are every mode's.
#pragma once

#include <string>

#include "core/ShotMechanics.h"
#include "match/Listener.h"
#include "match/view/FlickInput.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/net/NetValue.h"

namespace tiltaro {
class AudioSource;
class Camera;
class NetworkView;
class Rigidbody2D;
struct RpcInfo;
}  // namespace tiltaro

namespace tiltaro::match {
class Match;
}

namespace tiltaro::online {

class OnlineShotController : public Component, public match::Listener {
public:
    struct Def {
        Camera* camera = nullptr;
        GameObject* aimLine = nullptr;    // carries a LineRenderer
        GameObject* goalSign = nullptr;   // carries a core::GoalSign
        GameObject* banner = nullptr;     // carries a Text: the power-up in play
        GameObject* shotsLeft = nullptr;  // carries a Text
        // The ice over the keeper of each goal: the freeze overlay.
        GameObject* bottomFreezer = nullptr;
        GameObject* topFreezer = nullptr;
        AudioSource* goalSound = nullptr;  // the cheer; the coin's first sound when none is given
        AudioSource* collectibleSound = nullptr;
        AudioSource* powerUpSound = nullptr;
    };

    OnlineShotController() = default;
    explicit OnlineShotController(Def def) : def_(def) {}

    static OnlineShotController* Instance(AppContext& app);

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
    void ActivatePowerupText(const std::string& text, bool fromHere);
    void ShowFreezer(Vec3 pos, Vec3 rot);
    void HideFreezer();
    void RepositionCoinForPenalty(float yPosition);

    // Ends the turn here: the coin's owner tells both phones (with the coin where it rests), the
    // master client too when the shot clock ran out.
    void EndTurn(bool shotClockIsUp);
    // The match starts over (a rematch, a new opponent): effects off, the coin on the kick-off
    // spot.
    void startOver();

    // A drag that started on the coin is under way; dropping it lets go without a flick.
    bool dragging() const { return flick_.dragging(); }
    void dropDrag() { flick_.drop(); }

    // This phone performs the owner's duties for the coin.
    bool isOwner() const;
    Rigidbody2D* body() const;
    core::ShotMechanics mechanics() const;

    // --- match::Listener ---
    void turnStarted(match::Side shooter) override;
    void coinAtRest(match::Side shooter) override;
    void defenderHit(match::Hit hit) override;
    void powerUpTriggered(match::Side side, match::PowerUp powerUp) override;
    void powerUpTookEffect(match::Side side, match::PowerUp powerUp) override;
    void powerUpsCancelled() override;
    void celebrationOver(match::Side conceded) override;

private:
    void bindCalls();
    // A change of turn from that sender may come now.
    bool turnMayPass(const RpcInfo& from) const;
    void cancelPowerUps();
    void correctCoin();
    void showGoal();
    bool inRoom() const;
    bool master() const;

    Def def_;
    match::Match* match_ = nullptr;
    NetworkView* view_ = nullptr;
    match::FlickInput flick_;
    bool collided_ = false;
    bool vibrated_ = false;
    // The turn's last flick is made: its end comes when the coin rests.
    bool shotMade_ = false;
};

}  // namespace tiltaro::online
