/*
 * Passes the calls of rigidbodies and colliders on to the physics world of their app. Enabling
 * registers a component there, and disabling or destroying removes it. Velocities are not stored
 * here, so reads and writes reach the world only while it exists and backendHandle is set.
 */
#include "platform/physics/Physics2D.h"

#include "platform/engine/AppContext.h"
#include "platform/engine/GameObject.h"

namespace tiltaro {

namespace {
// Null when the app has no physics, which callers must check.
IPhysicsWorld* worldOf(const Component& c) {
    AppContext& app = c.app();
    return app.hasPhysics() ? &app.physics() : nullptr;
}
}  // namespace

Vec2 Rigidbody2D::velocity() const {
    auto* w = worldOf(*this);
    // Without a world or handle the body reads as at rest.
    return w && backendHandle ? w->velocity(*this) : Vec2{};
}
void Rigidbody2D::setVelocity(Vec2 v) {
    // A velocity set before the body has a handle is dropped, not kept for later.
    if (auto* w = worldOf(*this); w && backendHandle) w->setVelocity(*this, v);
}
float Rigidbody2D::angularVelocity() const {
    auto* w = worldOf(*this);
    return w && backendHandle ? w->angularVelocity(*this) : 0.0f;
}
void Rigidbody2D::setAngularVelocity(float dps) {
    if (auto* w = worldOf(*this); w && backendHandle) w->setAngularVelocity(*this, dps);
}
void Rigidbody2D::addForce(Vec2 force) {
    if (auto* w = worldOf(*this); w && backendHandle) w->addForce(*this, force);
}
void Rigidbody2D::addImpulse(Vec2 impulse) {
    if (auto* w = worldOf(*this); w && backendHandle) w->addImpulse(*this, impulse);
}
void Rigidbody2D::onEnable() {
    if (auto* w = worldOf(*this)) w->addBody(*this);
}
void Rigidbody2D::onDisable() {
    if (auto* w = worldOf(*this); w && backendHandle) w->removeBody(*this);
}
void Rigidbody2D::onDestroy() {
    // A null handle means there is nothing to remove.
    if (auto* w = worldOf(*this); w && backendHandle) w->removeBody(*this);
}

void Collider2D::onEnable() {
    if (auto* w = worldOf(*this)) w->addCollider(*this);
}
void Collider2D::onDisable() {
    if (auto* w = worldOf(*this); w && backendHandle) w->removeCollider(*this);
}
void Collider2D::onDestroy() {
    if (auto* w = worldOf(*this); w && backendHandle) w->removeCollider(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // The search starts at the collider's own object, and the nearest active rigidbody wins; a
    // disabled one is passed over in favour of a parent's.
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* rb = o->getComponent<Rigidbody2D>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

}  // namespace tiltaro
