/*
 * Covers a shot from aiming to impact. forMatch sets the desk bounds, the speed cap and the force
 * that counts as full power. A drag becomes a force in flickForce, drawAimLine shows that force,
 * and flick applies it to the coin. keepOnDesk then holds the moving coin to the cap and the
 * bounds, while classify names what was struck so that bounce can change the coin's speed.
 */
#include "core/ShotMechanics.h"

#include <algorithm>
#include <cmath>

#include "core/Vars.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace tiltaro::core {

Vec2 ShotMechanics::pointerWorld(AppContext& app) const {
    if (!camera) return {};
    return camera->screenToWorldPoint(app.input().pointerPosition()).xy();
}

// Returns the velocity after capping, or zero for a coin without a body. A cap of 0 or less means
// no limit. Only the position is clamped at the edge; the velocity stays as it is.
Vec2 ShotMechanics::keepOnDesk(GameObject& coin) const {
    Vec2 velocity{};
    if (auto* rb = coin.getComponent<Rigidbody2D>()) {
        velocity = rb->velocity();
        if (speedCap > 0.0f) {
            velocity = velocity.clampedMagnitude(speedCap);
            rb->setVelocity(velocity);
        }
    }
    Transform& t = coin.transform();
    Vec3 p = t.position();
    Vec3 clamped{std::clamp(p.x, bounds.minX, bounds.maxX),
                 std::clamp(p.y, bounds.minY, bounds.maxY), p.z};
    if (!(clamped == p)) t.setPosition(clamped);
    return velocity;
}

namespace {
constexpr Color kGraphite = Color::rgb(0x3C3A3E);
constexpr Color kRedPencil = Color::rgb(0xD9432F);

void setLine(GameObject* o, Vec3 from, Vec3 to, Color color, float width) {
    auto* line = o ? o->getComponent<LineRenderer>() : nullptr;
    if (!line) return;
    line->setPositionCount(2);
    line->setPosition(0, from);
    line->setPosition(1, to);
    line->startColor = line->endColor = color;
    line->startWidth = line->endWidth = width;
}

void placeSprite(GameObject* o, Vec3 at, float rotation, Color color, float scale) {
    if (!o) return;
    o->transform().setPosition(at);
    o->transform().setRotation(rotation);
    o->transform().localScale = {scale, scale, 1.0f};
    if (auto* sprite = o->getComponent<SpriteRenderer>()) sprite->color = color;
}
}  // namespace

ShotMechanics ShotMechanics::forMatch(AppContext& app, Camera* camera, GameObject* aimLine,
                                      const Rigidbody2D* coin) {
    const auto& v = vars(app);
    ShotMechanics m;
    m.camera = camera;
    m.aimLine = aimLine;
    m.bounds = {v.MinX, v.MaxX, v.MinY, v.MaxY};
    m.speedCap = v.MaxShotVelocity;
    // Needs speedCap set first, since full power is the force that brings the coin to that speed.
    m.setFullPower(coin, m.speedCap, app.time().fixedDeltaTime);
    return m;
}

// Stays 0 until a full-power force is known, which also avoids dividing by zero.
float ShotMechanics::powerOf(Vec2 force) const {
    return fullPowerForce > 0.0f ? std::min(1.0f, force.length() / fullPowerForce) : 0.0f;
}

void ShotMechanics::setFullPower(const Rigidbody2D* coin, float topSpeed, float fixedDeltaTime) {
    // A force acting for one physics step changes the speed by force * step / mass, solved here
    // for the force. For example, speed 20, mass 0.5 and a step of 0.02 give 500. Without a coin
    // or a valid step the earlier value stays.
    if (coin && fixedDeltaTime > 0.0f) fullPowerForce = topSpeed * coin->mass / fixedDeltaTime;
}

void ShotMechanics::drawAimLine(Vec3 coin, Vec2 force) const {
    if (!aimLine) return;
    aimLine->setActive(true);
    const float power = powerOf(force);
    // A force near zero has no usable direction, so the line points straight up the desk instead.
    const Vec2 dir = force.length() > 1e-6f ? force.normalized() : Vec2{0.0f, 1.0f};
    auto along = [&](float length) {
        return Vec3{coin.x + dir.x * length, coin.y + dir.y * length, kCoinZ};
    };
    // Pressed harder the harder the flick; at full power the pencil turns red.
    const Color ink = power >= 1.0f ? kRedPencil : kGraphite.withAlpha(0.55f + 0.4f * power);
    const float length = std::max(kAimFullLength * power, 0.3f);
    // 0 is up and positive is counter-clockwise: a flick to the right, (1, 0), gives -90.
    const float rotation = std::atan2(-dir.x, dir.y) * kRadToDeg;
    // The shaft starts at the coin's rim, so the coin stays in full view.
    const float rim = 0.28f;
    // The shaft stops 0.12 short of the head's position. At power 0 the length is 0.3, and 0.18
    // would lie inside the rim, so the shaft shrinks to a point at 0.28 and only the head shows.
    setLine(aimLine, along(rim), along(std::max(length - 0.12f, rim)), ink, 0.05f + 0.11f * power);
    placeSprite(aimLine->findChild("AimHead"), along(length), rotation, ink, 0.6f + 0.5f * power);
    setLine(aimLine->findChild("AimTrack"), along(rim), along(kAimFullLength),
            kGraphite.withAlpha(0.22f), 0.025f);
    placeSprite(aimLine->findChild("AimMax"), along(kAimFullLength), rotation,
                kGraphite.withAlpha(0.45f), 1.0f);
}

void ShotMechanics::hideAimLine() const {
    if (aimLine) aimLine->setActive(false);
}

Vec2 ShotMechanics::flickForce(Vec2 pressed, Vec2 released, float forcePerUnit) {
    // The coin goes the way the finger moved: a drag from (0, 0) to (0, 2) at 100 per unit gives
    // (0, 200).
    return (released - pressed) * forcePerUnit;
}

void ShotMechanics::flick(GameObject& coin, Vec2 force) {
    if (auto* rb = coin.getComponent<Rigidbody2D>()) rb->addForce(force);
    auto sounds = coin.getComponents<AudioSource>();
    // The flick sound is the coin's second AudioSource, so the order of those components matters;
    // with fewer than two the flick is silent.
    if (sounds.size() >= 2) sounds[1]->play();
}

void ShotMechanics::placeCoin(GameObject& coin, Vec2 at) {
    coin.transform().setPosition({at.x, at.y, kCoinZ});
}

void ShotMechanics::restCoinAt(GameObject& coin, Vec2 at) {
    placeCoin(coin, at);
    if (auto* rb = coin.getComponent<Rigidbody2D>()) {
        // Moving the coin alone would leave its speed and spin, and it would slide on from the new
        // spot.
        rb->setVelocity({});
        rb->setAngularVelocity(0.0f);
    }
}

Hit ShotMechanics::classify(const GameObject& struck) {
    // The "goal" tag marks the fingers, so a goal object counts as a finger hit.
    if (struck.compareTag("goal")) return Hit::Finger;
    if (struck.compareTag("keeper")) return Hit::Keeper;
    if (struck.compareTag("desk")) return Hit::Rail;
    return Hit::Other;
}

void ShotMechanics::playHitSound(GameObject& struck, Random& random) {
    playAtRandomPitch(struck.getComponent<AudioSource>(), random);
}

void ShotMechanics::playAtRandomPitch(AudioSource* sound, Random& random) {
    if (!sound) return;
    sound->setPitch(random.rangeFloat(0.9f, 1.5f));
    sound->play();
}

// A finger or keeper takes most of the speed: (4, 10) becomes (1, 2). A rail speeds the coin up:
// (1, -5) becomes (1.4, -7), which can exceed the cap until keepOnDesk next runs. Hit::Other
// changes nothing.
void ShotMechanics::bounce(Rigidbody2D& coin, Hit hit) {
    Vec2 v = coin.velocity();
    if (hit == Hit::Finger || hit == Hit::Keeper)
        coin.setVelocity({v.x * 0.25f, v.y / 5.0f});
    else if (hit == Hit::Rail)
        coin.setVelocity(v * 1.4f);
}

}  // namespace tiltaro::core
