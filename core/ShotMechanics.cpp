#include "core/ShotMechanics.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/UiInput.h"

namespace tiltaro::core {

Vec2 ShotMechanics::pointerWorld(AppContext& app) const {
    if (!camera) return {};
    return camera->screenToWorldPoint(app.input().pointerPosition()).xy();
}

GameObject* ShotMechanics::pressedCoin(AppContext& app, Vec2 at) const {
    if (!app.input().pointerPressedThisFrame() || !app.hasPhysics()) return nullptr;
    // A tap on a panel or button drawn over the coin belongs to the UI, not to a flick.
    if (app.service<UiInput>().pressOnUi(app)) return nullptr;
    GameObject* coin = nullptr;
    for (Collider2D* c : app.physics().overlapCircleAll(at, kPressRadius))
        if (c->gameObject().compareTag("coin")) coin = &c->gameObject();
    return coin;
}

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

void ShotMechanics::drawAimLine(Vec3 coin, Vec2 finger) const {
    if (!aimLine) return;
    aimLine->setActive(true);
    auto* line = aimLine->getComponent<LineRenderer>();
    if (!line) return;
    line->setPositionCount(2);
    line->setPosition(0, {coin.x, coin.y, kCoinZ});
    line->setPosition(1, {finger.x, finger.y, kCoinZ});
    line->startColor = Color::blue();
    line->endColor = Color::red();
    line->startWidth = 0.01f;
    line->endWidth = 0.5f;
}

void ShotMechanics::hideAimLine() const {
    if (aimLine) aimLine->setActive(false);
}

Vec2 ShotMechanics::flickForce(Vec2 pressed, Vec2 released, float forcePerUnit) {
    return (released - pressed) * forcePerUnit;
}

void ShotMechanics::flick(GameObject& coin, Vec2 force) {
    if (auto* rb = coin.getComponent<Rigidbody2D>()) rb->addForce(force);
    auto sounds = coin.getComponents<AudioSource>();
    if (sounds.size() >= 2) sounds[1]->play();
}

void ShotMechanics::placeCoin(GameObject& coin, Vec2 at) {
    coin.transform().setPosition({at.x, at.y, kCoinZ});
}

void ShotMechanics::restCoinAt(GameObject& coin, Vec2 at) {
    placeCoin(coin, at);
    if (auto* rb = coin.getComponent<Rigidbody2D>()) {
        rb->setVelocity({});
        rb->setAngularVelocity(0.0f);
    }
}

Hit ShotMechanics::classify(const GameObject& struck) {
    if (struck.compareTag("goal")) return Hit::Finger;
    if (struck.compareTag("keeper")) return Hit::Keeper;
    if (struck.compareTag("desk")) return Hit::Rail;
    return Hit::Other;
}

void ShotMechanics::playHitSound(GameObject& struck, Random& random) {
    if (auto* sound = struck.getComponent<AudioSource>()) {
        sound->setPitch(random.rangeFloat(0.9f, 1.5f));
        sound->play();
    }
}

void ShotMechanics::bounce(Rigidbody2D& coin, Hit hit) {
    Vec2 v = coin.velocity();
    if (hit == Hit::Finger || hit == Hit::Keeper)
        coin.setVelocity({v.x * 0.25f, v.y / 5.0f});
    else if (hit == Hit::Rail)
        coin.setVelocity(v * 1.4f);
}

}  // namespace tiltaro::core
