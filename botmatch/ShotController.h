// The shot controller on the coin of the bot match: turns the player's drag into a flick, keeps
// the coin on the desk and under the speed cap, and tells the match what the coin does (the
// player's flicks, the coin at rest, goals, the collectible, hits on a defender). It shows the
// goal on the desk: the cheer, the goal sign, the camera shake, the coin back on its spot.
#pragma once

#include "core/ShotMechanics.h"
#include "match/Listener.h"
#include "match/view/FlickInput.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro {
class AudioSource;
class Camera;
class Rigidbody2D;
}  // namespace tiltaro

namespace tiltaro::match {
class Match;
}

namespace tiltaro::botmatch {

class ShotController : public Component, public match::Listener {
public:
    struct Def {
        Camera* camera = nullptr;
        GameObject* aimLine = nullptr;   // carries a LineRenderer
        GameObject* goalSign = nullptr;  // carries a core::GoalSign
        AudioSource* goalSound = nullptr;
    };

    ShotController() = default;
    explicit ShotController(Def def) : def_(def) {}

    static ShotController* Instance(AppContext& app);

    void awake() override;
    void update() override;
    void onTriggerEnter2D(Collider2D& other) override;
    void onTriggerStay2D(Collider2D& other) override;
    void onCollisionEnter2D(const Collision2D& collision) override;
    void onDestroy() override;

    // A flick of the coin by the player, as a release makes it.
    void ShootTheBall(Vec2 shotVector);
    // The shared flick mechanics over this controller's camera, aim line and bounds.
    core::ShotMechanics mechanics() const;

    // --- match::Listener ---
    void turnStarted(match::Side shooter) override;
    void goalScored(match::Side scorer) override;
    void celebrationOver(match::Side conceded) override;
    void defenderHit(match::Hit hit) override;
    void powerUpTookEffect(match::Side side, match::PowerUp powerUp) override;

private:
    match::Match& match() const;
    Rigidbody2D* body() const;
    // The coin the flicks push: the one the last press picked, else this object.
    GameObject& coin() { return currentCoin_ ? *currentCoin_ : gameObject(); }

    Def def_;
    match::Match* match_ = nullptr;
    GameObject* currentCoin_ = nullptr;
    match::FlickInput flick_;
};

}  // namespace tiltaro::botmatch
