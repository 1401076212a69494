// The Box2D back end of IPhysicsWorld.
//
// Bodies: each enabled Rigidbody2D is one Box2D body whose mass is exactly Rigidbody2D::mass (the
// colliders' shapes only place the centre of mass and shape the inertia). Colliders become
// fixtures of their attached rigidbody's body, placed in its frame; a collider without one gets a
// static body of its own that follows its object's transform.
//
// Shapes: a circle's radius grows with the largest absolute scale axis; a capsule is two circles
// joined by a box (one collider, so one contact callback); a polygon is the convex hull of its
// points (3 to 8); an edge chain is one two-sided segment per pair of points (Box2D's own chains
// collide on one side only). Shapes that cannot be built are logged and left out.
//
// Transforms: before each step, any body whose object's transform game code moved is placed
// there; after it, moving bodies write their pose back (z kept). Shape parameters, scales and a
// child collider's pose relative to its body are compared each step too; a change rebuilds that
// collider's fixtures (a trigger overlap then begins anew).
//
// Contacts: recorded while Box2D steps, dispatched after it to the components of both colliders'
// objects (and of the attached rigidbody's object when that is another one). Enter fires once per
// collider pair however many fixtures or segments touch; trigger stay fires each step after the
// enter step while the pair overlaps. Collision2D::relativeVelocity is this side's velocity minus
// the other's at the contact point, taken before the solver resolves the hit. Box2D makes contacts
// only when at least one side is dynamic, so kinematic bodies do not trigger static colliders.
//
// Bodies never sleep, so game code that moves a resting coin or a static collider always gets
// fresh contacts. Same calls in the same order give bit-identical results in one build.
#pragma once

#include <memory>

#include "platform/physics/Physics2D.h"

namespace tiltaro {

class AppContext;

// Speed below which contacts do not bounce. Box2D's default (1 unit/s) would stop a coin dead on
// a desk edge at moderate speed; this keeps bounces down to the speed where a turn ends.
inline constexpr float kRestitutionThreshold = 0.1f;

class Box2DWorld final : public IPhysicsWorld {
public:
    explicit Box2DWorld(AppContext& app);
    ~Box2DWorld() override;
    Box2DWorld(const Box2DWorld&) = delete;
    Box2DWorld& operator=(const Box2DWorld&) = delete;

    void step(float dt) override;
    void dispatchContacts() override;
    // Colliders in creation order; triggers included.
    std::vector<Collider2D*> overlapCircleAll(Vec2 point, float radius) override;

    void addBody(Rigidbody2D& body) override;
    void removeBody(Rigidbody2D& body) override;
    void addCollider(Collider2D& collider) override;
    void removeCollider(Collider2D& collider) override;
    Vec2 velocity(const Rigidbody2D& body) const override;
    void setVelocity(Rigidbody2D& body, Vec2 v) override;
    float angularVelocity(const Rigidbody2D& body) const override;
    void setAngularVelocity(Rigidbody2D& body, float degreesPerSecond) override;
    void addForce(Rigidbody2D& body, Vec2 force) override;
    void addImpulse(Rigidbody2D& body, Vec2 impulse) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

std::unique_ptr<IPhysicsWorld> makeBox2DWorld(AppContext& app);

}  // namespace tiltaro
