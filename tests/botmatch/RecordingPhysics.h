// A physics world double for the bot-match tests: bodies keep the velocity a test gives them and
// record the forces game code applies, so a flick can be checked to the exact vector.
#pragma once

#include <map>
#include <vector>

#include "platform/physics/Physics2D.h"

namespace tiltaro::testing {

// Stands in for the physics world by keeping, for each body, the last velocity set and a list of
// the forces applied. Nothing is integrated: the step is empty, so a recorded force does not
// change the velocity. An entry appears when a body is added or first written to, and is dropped
// with its force history on removal; velocity reads create nothing and give zero for an unknown
// body.
class RecordingPhysics : public IPhysicsWorld {
public:
    struct BodyState {
        Vec2 velocity{};
        float angularVelocity = 0.0f;
        std::vector<Vec2> forces;
    };

    void step(float) override {}
    void dispatchContacts() override {}
    std::vector<Collider2D*> overlapCircleAll(Vec2, float) override { return {}; }
    void addBody(Rigidbody2D& body) override {
        bodies_[&body];
        // A std::map element keeps its address while other bodies come and go, so this handle
        // holds until removeBody erases the entry.
        body.backendHandle = &bodies_[&body];
    }
    void removeBody(Rigidbody2D& body) override {
        bodies_.erase(&body);
        body.backendHandle = nullptr;
    }
    void addCollider(Collider2D&) override {}
    void removeCollider(Collider2D&) override {}
    Vec2 velocity(const Rigidbody2D& body) const override {
        auto it = bodies_.find(&body);
        return it == bodies_.end() ? Vec2{} : it->second.velocity;
    }
    void setVelocity(Rigidbody2D& body, Vec2 v) override { bodies_[&body].velocity = v; }
    float angularVelocity(const Rigidbody2D& body) const override {
        auto it = bodies_.find(&body);
        return it == bodies_.end() ? 0.0f : it->second.angularVelocity;
    }
    void setAngularVelocity(Rigidbody2D& body, float d) override {
        bodies_[&body].angularVelocity = d;
    }
    void addForce(Rigidbody2D& body, Vec2 force) override {
        bodies_[&body].forces.push_back(force);
    }
    void addImpulse(Rigidbody2D& body, Vec2 impulse) override {
        // Shares the list with addForce, in call order.
        bodies_[&body].forces.push_back(impulse);
    }

    const std::vector<Vec2>& forcesOn(const Rigidbody2D& body) {
        return bodies_[const_cast<Rigidbody2D*>(&body)].forces;
    }

private:
    std::map<const Rigidbody2D*, BodyState> bodies_;
};

}  // namespace tiltaro::testing
