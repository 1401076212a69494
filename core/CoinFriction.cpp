/*
 * Shortens the coin's velocity by a fixed amount per physics step without turning it.
 */
#include "core/CoinFriction.h"

#include "platform/engine/AppContext.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Physics2D.h"

namespace tiltaro::core {

void CoinFriction::fixedUpdate() {
    auto* body = gameObject().getComponent<Rigidbody2D>();
    if (!body || deceleration <= 0.0f) return;
    const Vec2 v = body->velocity();
    const float speed = v.length();
    if (speed <= 0.0f) return;
    const float slower = speed - deceleration * app().time().fixedDeltaTime;
    // A speed of 2 cut to 1.5 scales v by 0.75; a cut past zero stops the coin rather than
    // reversing it.
    body->setVelocity(slower > 0.0f ? v * (slower / speed) : Vec2{});
}

}  // namespace tiltaro::core
