// The flick mechanics every mode's shot controller shares (bot match, online match, tutorial):
// the aim line while dragging, the flick from a drag, keeping the coin on the desk and under the
// speed cap, and how the coin answers a finger, keeper or rail (match::FlickInput drives the drag).
// A controller owns one ShotMechanics, gives it its scene references at start and calls it from
// its frame step and contact hooks; what the mode does with a flick or a goal stays its own.
#pragma once

#include "platform/engine/Math.h"

namespace tiltaro {
class AppContext;
class AudioSource;
class Camera;
class GameObject;
class Random;
class Rigidbody2D;
}  // namespace tiltaro

namespace tiltaro::core {

struct DeskBounds {
    float minX = -2.6f, maxX = 2.6f;
    float minY = -4.9f, maxY = 4.55f;
};

// What the coin struck: a defender (a finger, tagged "goal", or a keeper, "keeper"), a rail
// ("desk"), or anything else.
enum class Hit { Other, Finger, Keeper, Rail };

class ShotMechanics {
public:
    static constexpr float kPressRadius = 0.7f;  // world units around the finger
    static constexpr float kCoinZ = -4.0f;       // the coin and the aim line lie here

    // The aim arrow grows with the flick's power up to this length, where full power begins.
    static constexpr float kAimFullLength = 2.4f;
    // The camera's shake, in frames, at a goal and at a hit on the defender.
    static constexpr int kGoalShake = 35;
    static constexpr int kHitShake = 5;
    // A coin left under a hand just laid down is pushed out to this x.
    static constexpr float kHandsAreaPushX = 1.5f;

    Camera* camera = nullptr;
    // The aim arrow, shown only while aiming: a LineRenderer shaft, with the children "AimHead"
    // (its head), "AimTrack" (a faint LineRenderer to full length) and "AimMax" (the mark there).
    GameObject* aimLine = nullptr;
    DeskBounds bounds{};
    float speedCap = 0.0f;        // world units per second; 0 leaves the speed alone
    float fullPowerForce = 1.0f;  // flick force that reaches full power (the speed cap)

    // A match's mechanics for `coin`: the tuned desk bounds and speed cap, full power at the cap.
    static ShotMechanics forMatch(AppContext& app, Camera* camera, GameObject* aimLine,
                                  const Rigidbody2D* coin);

    // The pointer in world units through the camera (the origin without a camera).
    Vec2 pointerWorld(AppContext& app) const;

    // Caps the coin's speed (direction kept) and clamps it into the bounds; returns the velocity.
    Vec2 keepOnDesk(GameObject& coin) const;

    // The pencil arrow from the coin the way a flick of `force` would send it: its length and
    // weight show the power, the faint track and the mark show where full power is reached.
    void drawAimLine(Vec3 coin, Vec2 force) const;
    // Power of a flick, 0..1 of full power.
    float powerOf(Vec2 force) const;
    // Full power is the flick that sends the coin from rest to `topSpeed` in one physics step.
    void setFullPower(const Rigidbody2D* coin, float topSpeed, float fixedDeltaTime);
    void hideAimLine() const;

    // Force of a flick: the drag from press to release times the force per unit of drag.
    static Vec2 flickForce(Vec2 pressed, Vec2 released, float forcePerUnit);
    // Pushes the coin once (force mode) and plays its shot sound, its second sound source.
    static void flick(GameObject& coin, Vec2 force);
    // Puts the coin at (x, y) on its plane, keeping its motion.
    static void placeCoin(GameObject& coin, Vec2 at);
    // Puts the coin at (x, y) at rest: a restart after a goal.
    static void restCoinAt(GameObject& coin, Vec2 at);

    static Hit classify(const GameObject& struck);
    // The struck object's own sound at a random pitch.
    static void playHitSound(GameObject& struck, Random& random);
    // Plays `sound` (when there is one) at a random pitch in [0.9, 1.5]: a goal's cheer, a knock.
    static void playAtRandomPitch(AudioSource* sound, Random& random);
    // A finger or keeper takes most of the coin's speed, a rail kicks it on (the next frame's
    // speed cap applies again).
    static void bounce(Rigidbody2D& coin, Hit hit);
};

}  // namespace tiltaro::core
