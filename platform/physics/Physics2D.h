// 2D physics components. A Rigidbody2D makes its object a moving body; colliders on an object
// without one are static (they still follow their transform when game code moves or turns them).
// Contacts are recorded during the step and dispatched after it to the components of both
// objects: trigger enter, trigger stay (every step while overlapping) and collision enter.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace tiltaro {

class GameObject;
class AudioSource;

enum class BodyType { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1.0f;        // kg; the colliders' shapes only place the centre of mass
    float linearDrag = 0.0f;  // velocity damping per second
    float angularDrag = 0.05f;
    float gravityScale = 0.0f;  // the desk is seen from above
    bool fixedRotation = false;
    bool continuous = false;  // sweep fast movers so they never tunnel through thin walls

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void setAngularVelocity(float degreesPerSecond);
    // Force mode: applied over the next physics step (velocity changes by force * step / mass).
    void addForce(Vec2 force);
    // Impulse mode: velocity changes by impulse / mass at once.
    void addImpulse(Vec2 impulse);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Internal handle of the physics backend.
    void* backendHandle = nullptr;
};

class Collider2D : public Component {
public:
    bool isTrigger = false;
    float friction = 0.2f;
    float bounciness = 0.0f;  // restitution 0..1
    Vec2 offset{};            // in the object's local space

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The rigidbody this collider moves with, if any (on its object or a parent).
    Rigidbody2D* attachedRigidbody() const;

    void* backendHandle = nullptr;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1.0f, 1.0f};
};

// A rounded segment from a to b (local space): fingers, hands, rounded keepers.
class CapsuleCollider2D : public Collider2D {
public:
    Vec2 a{0.0f, -0.5f};
    Vec2 b{0.0f, 0.5f};
    float radius = 0.25f;
};

// A convex polygon in local space (at most 8 points).
class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vec2> points;
};

// An open chain of segments in local space: desk edges.
class EdgeCollider2D : public Collider2D {
public:
    std::vector<Vec2> points;
};

struct Collision2D {
    GameObject* gameObject = nullptr;     // the other object
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // this side's collider
    Vec2 relativeVelocity{};
    Vec2 point{};
};

// The physics world of one app context.
class IPhysicsWorld {
public:
    virtual ~IPhysicsWorld() = default;
    // Moves bodies whose transforms game code changed, steps the simulation, writes moving bodies
    // back to their transforms and records contacts.
    virtual void step(float dt) = 0;
    // Calls the contact hooks for what the last step recorded.
    virtual void dispatchContacts() = 0;
    // Every enabled collider whose shape lies within radius of point.
    virtual std::vector<Collider2D*> overlapCircleAll(Vec2 point, float radius) = 0;

    // Called by the components.
    virtual void addBody(Rigidbody2D& body) = 0;
    virtual void removeBody(Rigidbody2D& body) = 0;
    virtual void addCollider(Collider2D& collider) = 0;
    virtual void removeCollider(Collider2D& collider) = 0;
    virtual Vec2 velocity(const Rigidbody2D& body) const = 0;
    virtual void setVelocity(Rigidbody2D& body, Vec2 v) = 0;
    virtual float angularVelocity(const Rigidbody2D& body) const = 0;
    virtual void setAngularVelocity(Rigidbody2D& body, float degreesPerSecond) = 0;
    virtual void addForce(Rigidbody2D& body, Vec2 force) = 0;
    virtual void addImpulse(Rigidbody2D& body, Vec2 impulse) = 0;
};

}  // namespace tiltaro
