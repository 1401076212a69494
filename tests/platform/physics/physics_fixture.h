// Shared set-up of the physics tests: an app context on the Box2D world, a coin, obstacles and a
// component that records the contact hooks its object receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/AppContext.h"
#include "platform/physics/Box2DWorld.h"

namespace tiltaro::physics_test {

constexpr float kStep = 1.0f / 60.0f;

class ContactLog : public Component {
public:
    std::vector<std::string> enters;  // tags of the other objects
    std::vector<std::string> stays;
    std::vector<Collision2D> hits;
    std::function<void(Collider2D&)> onEnter;
    std::function<void(Collider2D&)> onStay;
    std::function<void(const Collision2D&)> onHit;

    void onTriggerEnter2D(Collider2D& other) override {
        enters.push_back(other.gameObject().tag());
        if (onEnter) onEnter(other);
    }
    void onTriggerStay2D(Collider2D& other) override {
        stays.push_back(other.gameObject().tag());
        if (onStay) onStay(other);
    }
    void onCollisionEnter2D(const Collision2D& collision) override {
        hits.push_back(collision);
        if (onHit) onHit(collision);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    AppContext app;

    PhysicsTest() {
        app.log().setEcho(false);
        app.setPhysics(makeBox2DWorld(app));
    }

    struct Coin {
        GameObject* object;
        Rigidbody2D* body;
        CircleCollider2D* collider;
        ContactLog* log;
    };

    // A frictionless, undamped coin of radius 0.25 at z = -4, as the desk has it.
    Coin makeCoin(Vec2 at, float mass = 1.0f) {
        GameObject& o = app.createObject("coin", "coin");
        o.transform().localPosition = Vec3(at, -4.0f);
        auto& rb = o.addComponent<Rigidbody2D>();
        rb.mass = mass;
        rb.angularDrag = 0.0f;
        auto& col = o.addComponent<CircleCollider2D>();
        col.radius = 0.25f;
        col.friction = 0.0f;
        auto& log = o.addComponent<ContactLog>();
        app.flushPending();
        return {&o, &rb, &col, &log};
    }

    // A collider without a rigidbody; configure sets its shape before it is enabled.
    template <class C>
    C& makeStatic(const std::string& tag, Vec2 at, const std::function<void(C&)>& configure,
                  float rotation = 0.0f) {
        GameObject& o = app.createObject(tag, tag);
        o.transform().localPosition = Vec3(at, 0.0f);
        o.transform().localRotation = rotation;
        auto& col = o.addComponent<C>();
        col.friction = 0.0f;
        configure(col);
        o.addComponent<ContactLog>();
        app.flushPending();
        return col;
    }

    void run(int steps) {
        for (int i = 0; i < steps; ++i) app.tick(kStep);
    }
};

inline ContactLog& logOf(Component& c) { return *c.gameObject().getComponent<ContactLog>(); }

}  // namespace tiltaro::physics_test
