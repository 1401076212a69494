// Rigidbody2D on Box2D: exact mass, force and impulse modes, velocity and transform sync.
#include "physics_fixture.h"

namespace tiltaro {
namespace {

using physics_test::kStep;
using physics_test::PhysicsTest;

using BodiesTest = PhysicsTest;

struct ForceCase {
    const char* name;
    float mass;
    Vec2 force;
    Vec2 boxSize;  // zero: the coin's circle
};

class ForceTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// A force acts for one step and adds force * step / mass. With the step of 1/60 s, "flick" gives
// 85 / 60 = 1.417 upwards and "lightCoin" gives -40 / 60 / 0.3 = -2.22 sideways. The three further
// steps must leave the velocity alone.
TEST_P(ForceTest, ForceChangesVelocityByForceTimesStepOverMassForOneStepOnly) {
    const ForceCase& c = GetParam();
    auto coin = makeCoin({0, 0}, c.mass);
    if (c.boxSize.x > 0) {
        // A big box puts far more area on the body than the mass says; the mass still rules.
        coin.collider->setEnabled(false);
        // With the circle disabled, the box is the body's one active shape; the flush brings it
        // into the world before the force is applied.
        auto& box = coin.object->addComponent<BoxCollider2D>();
        box.size = c.boxSize;
        app.flushPending();
    }
    coin.body->addForce(c.force);
    run(1);
    Vec2 expected = c.force * (kStep / c.mass);
    // The tolerance grows with the expected value, as float rounding does.
    EXPECT_NEAR(coin.body->velocity().x, expected.x, 1e-5f * (1 + std::fabs(expected.x)));
    EXPECT_NEAR(coin.body->velocity().y, expected.y, 1e-5f * (1 + std::fabs(expected.y)));
    run(3);
    EXPECT_NEAR(coin.body->velocity().x, expected.x, 1e-5f * (1 + std::fabs(expected.x)));
    EXPECT_NEAR(coin.body->velocity().y, expected.y, 1e-5f * (1 + std::fabs(expected.y)));
}

INSTANTIATE_TEST_SUITE_P(Cases, ForceTest,
                         ::testing::Values(ForceCase{"flick", 1.0f, {0.0f, 85.0f}, {}},
                                           ForceCase{"lightCoin", 0.3f, {-40.0f, 12.0f}, {}},
                                           ForceCase{"bigBox", 2.5f, {10.0f, 10.0f}, {3.0f, 3.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// An impulse needs no step: 1 / 0.5 = 2 and -2 / 0.5 = -4 can be read straight back.
TEST_F(BodiesTest, ImpulseChangesVelocityAtOnceAndForcesAdd) {
    auto coin = makeCoin({0, 0}, 0.5f);
    coin.body->addImpulse({1.0f, -2.0f});
    EXPECT_NEAR(coin.body->velocity().x, 2.0f, 1e-6f);
    EXPECT_NEAR(coin.body->velocity().y, -4.0f, 1e-6f);

    // Two forces in one step add up (a double flick in one frame).
    coin.body->setVelocity({});
    // The velocity was reset, so the result is the two forces alone: 60 / 60 / 0.5 = 2.
    coin.body->addForce({30.0f, 0.0f});
    coin.body->addForce({30.0f, 0.0f});
    run(1);
    EXPECT_NEAR(coin.body->velocity().x, 60.0f * kStep / 0.5f, 1e-5f);
}

// Thirty steps are half a second, so the coin moves by (1.5, -2). The 2D body knows no depth, so
// the sync back must leave z as it was.
TEST_F(BodiesTest, VelocityWritesReadBackAndMoveTheTransformKeepingZ) {
    auto coin = makeCoin({1.0f, 2.0f});
    coin.body->setVelocity({3.0f, -4.0f});
    EXPECT_EQ(coin.body->velocity(), Vec2(3.0f, -4.0f));
    run(30);
    Vec3 p = coin.object->transform().position();
    EXPECT_NEAR(p.x, 1.0f + 1.5f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f - 2.0f, 1e-4f);
    EXPECT_EQ(p.z, -4.0f);
}

// Box2D works in radians, so values are converted both ways; 90 degrees per second for half a
// second gives 45.
TEST_F(BodiesTest, AngularVelocityIsInDegreesPerSecondAndTurnsTheTransform) {
    auto coin = makeCoin({0, 0});
    coin.body->setAngularVelocity(90.0f);
    EXPECT_NEAR(coin.body->angularVelocity(), 90.0f, 1e-3f);
    run(30);
    EXPECT_NEAR(coin.object->transform().rotation(), 45.0f, 1e-2f);
    EXPECT_NEAR(coin.body->angularVelocity(), 90.0f, 1e-3f);
}

TEST_F(BodiesTest, LinearDragDampsLikeBox2D) {
    auto coin = makeCoin({0, 0});
    coin.body->linearDrag = 1.5f;  // changed after the body exists: picked up before the step
    coin.body->setVelocity({10.0f, 0.0f});
    run(60);
    // Box2D divides the velocity by 1 + step * drag on each step, here 1.025, leaving about 2.273
    // after 60 steps. The exact exponential would give 2.231, outside the tolerance.
    EXPECT_NEAR(coin.body->velocity().x, 10.0f * std::pow(1.0f / (1.0f + kStep * 1.5f), 60.0f),
                1e-3f);
}

// The new position is taken over before the step and the velocity is kept, so y ends at -3 + 6 /
// 60 = -2.9.
TEST_F(BodiesTest, TransformMovedByGameCodeMovesTheBodyAndKeepsItsVelocity) {
    auto coin = makeCoin({0, 0});
    coin.body->setVelocity({0.0f, 6.0f});
    run(10);
    // Game code clamps the coin back into the desk by its transform.
    coin.object->transform().setPosition({1.5f, -3.0f, -4.0f});
    run(1);
    Vec3 p = coin.object->transform().position();
    EXPECT_NEAR(p.x, 1.5f, 1e-5f);
    EXPECT_NEAR(p.y, -3.0f + 6.0f * kStep, 1e-5f);
    EXPECT_NEAR(coin.body->velocity().y, 6.0f, 1e-5f);
}

// The transform leads here: the body takes its position and angle from it, and the force leaves no
// velocity behind.
TEST_F(BodiesTest, KinematicBodyFollowsItsTransformAndIgnoresForces) {
    GameObject& hand = app.createObject("hand", "handsarea");
    auto& rb = hand.addComponent<Rigidbody2D>();
    rb.bodyType = BodyType::Kinematic;
    hand.addComponent<CircleCollider2D>();
    app.flushPending();
    rb.addForce({100.0f, 0.0f});
    hand.transform().setPosition({2.0f, 1.0f, 0.0f});
    hand.transform().setRotation(30.0f);
    run(5);
    EXPECT_EQ(hand.transform().position().xy(), Vec2(2.0f, 1.0f));
    EXPECT_NEAR(hand.transform().rotation(), 30.0f, 1e-4f);
    EXPECT_EQ(rb.velocity(), Vec2());
}

// Deactivation drops both backend handles at once, so queries no longer find the coin.
// Reactivation builds the body from the transform, which did not move meanwhile, and the old
// velocity is gone.
TEST_F(BodiesTest, DeactivatedObjectLeavesTheWorldAndReturnsWhereItWas) {
    auto coin = makeCoin({0.5f, 0.5f});
    coin.body->setVelocity({1.0f, 0.0f});
    coin.object->setActive(false);
    EXPECT_EQ(coin.body->backendHandle, nullptr);
    EXPECT_EQ(coin.collider->backendHandle, nullptr);
    EXPECT_TRUE(app.physics().overlapCircleAll({0.5f, 0.5f}, 0.1f).empty());
    run(3);
    coin.object->setActive(true);
    ASSERT_NE(coin.body->backendHandle, nullptr);
    EXPECT_EQ(coin.body->velocity(), Vec2());
    auto hits = app.physics().overlapCircleAll({0.5f, 0.5f}, 0.1f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], coin.collider);
}

// The box keeps a backend handle without its rigidbody. At speed 5 the coin would reach y = 5 in
// one second, but the wall's lower face is at 2 - 0.25 = 1.75.
TEST_F(BodiesTest, DisabledRigidbodyLeavesItsCollidersAsStaticOnes) {
    auto coin = makeCoin({0, 0});
    GameObject& wall = app.createObject("wall", "desk");
    wall.transform().localPosition = {0.0f, 2.0f, 0.0f};
    auto& wallBody = wall.addComponent<Rigidbody2D>();
    auto& box = wall.addComponent<BoxCollider2D>();
    box.size = {4.0f, 0.5f};
    app.flushPending();
    wallBody.setEnabled(false);
    ASSERT_NE(box.backendHandle, nullptr);
    coin.body->setVelocity({0.0f, 5.0f});
    run(60);
    // The wall no longer moves, so the coin stops against or bounces off it.
    EXPECT_EQ(wall.transform().position().xy(), Vec2(0.0f, 2.0f));
    EXPECT_LT(coin.object->transform().position().y, 2.0f);
    EXPECT_EQ(coin.log->hits.size(), 1u);
}

// A refused value leaves the last good one in force, hence the velocity of 1 at the end. Mass is a
// plain field, so its log line is looked for after a step.
TEST_F(BodiesTest, BadValuesAreLoggedAndIgnored) {
    auto coin = makeCoin({0, 0});
    coin.body->setVelocity({1.0f, 0.0f});
    coin.body->addForce({NAN, 0.0f});
    coin.body->setVelocity({INFINITY, 0.0f});
    coin.body->mass = -1.0f;
    run(1);
    EXPECT_NEAR(coin.body->velocity().x, 1.0f, 1e-6f);
    EXPECT_TRUE(app.log().contains("force is not finite"));
    EXPECT_TRUE(app.log().contains("mass must be positive"));

    GameObject& bad = app.createObject("bad");
    auto& polygon = bad.addComponent<PolygonCollider2D>();
    polygon.points = {{0, 0}, {1, 1}, {2, 2}};  // no area
    auto& circle = bad.addComponent<CircleCollider2D>();
    circle.radius = 0.0f;
    app.flushPending();
    run(1);
    EXPECT_TRUE(app.log().contains("polygon collider needs"));
    EXPECT_TRUE(app.log().contains("circle collider needs"));
    // The query lies on the line through the three points, so a shape made from them would be
    // found here.
    EXPECT_TRUE(app.physics().overlapCircleAll({1.0f, 1.0f}, 0.5f).empty());
}

}  // namespace
}  // namespace tiltaro
