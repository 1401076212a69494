// overlapCircleAll: which colliders lie within a radius of a point, in creation order.
#include "physics_fixture.h"

namespace tiltaro {
namespace {

using physics_test::PhysicsTest;

// The scene each query runs on. Results come in creation order, so the order of the calls in this
// constructor is part of what the tests expect. It runs no step, so the parameterized cases query
// a world that has not been ticked yet.
class QueryTest : public PhysicsTest {
protected:
    QueryTest() {
        makeCoin({0, 0});
        makeStatic<CapsuleCollider2D>("finger", {1.0f, 0.0f}, [](CapsuleCollider2D& c) {
            c.a = {0.0f, -0.5f};
            c.b = {0.0f, 0.5f};
            c.radius = 0.2f;
        });
        makeStatic<BoxCollider2D>("goal", {0.0f, 2.0f}, [](BoxCollider2D& b) {
            b.size = {1.0f, 1.0f};
            b.isTrigger = true;
        });
        makeStatic<EdgeCollider2D>("desk", {0, 0}, [](EdgeCollider2D& e) {
            e.points = {{-3, -2}, {2, -2}};
        });
        // A rigidbody turned a quarter left; its child collider sits one unit to the body's right,
        // which is up the desk, at twice the scale.
        GameObject& hand = app.createObject("hand", "keeper");
        // The hand has no collider of its own and so never shows up in a result; only its child
        // does. The child's centre lands at (3, 1) with a radius of 0.2 * 2 = 0.4.
        hand.transform().localPosition = {3.0f, 0.0f, 0.0f};
        hand.transform().localRotation = 90.0f;
        hand.addComponent<Rigidbody2D>();
        GameObject& finger = app.createObject("handChild", "keeper", &hand);
        finger.transform().localPosition = {1.0f, 0.0f, 0.0f};
        finger.transform().localScale = {2.0f, 2.0f, 1.0f};
        finger.addComponent<CircleCollider2D>().radius = 0.2f;
        // A right triangle with world corners (-2, 0), (-1.5, 0) and (-2, 0.5).
        makeStatic<PolygonCollider2D>("hull", {-2.0f, 0.0f}, [](PolygonCollider2D& p) {
            p.points = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}};
        });
        app.flushPending();
    }

    // Gives object names rather than tags, as the hand and its child share the tag "keeper".
    std::vector<std::string> names(Vec2 at, float radius) {
        std::vector<std::string> out;
        for (Collider2D* c : app.physics().overlapCircleAll(at, radius))
            out.push_back(c->gameObject().name());
        return out;
    }
};

struct QueryCase {
    const char* name;
    Vec2 point;
    float radius;
    std::vector<std::string> expected;
};

class QueryCasesTest : public QueryTest, public ::testing::WithParamInterface<QueryCase> {};

// A collider counts when its shape comes within the radius, not its centre. From (0, -0.9) the
// coin is reached because 0.9 < 0.25 + 0.7 = 0.95, and from (0, -1) it is not. Radius 0 is a valid
// query for a single point. The polygonHypotenuse point lies inside the triangle's bounding box
// but about 0.21 from its slanted side, so testing boxes alone would wrongly find it.
TEST_P(QueryCasesTest, FindsEveryColliderWithinTheRadius) {
    const QueryCase& c = GetParam();
    EXPECT_EQ(names(c.point, c.radius), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QueryCasesTest,
    ::testing::Values(QueryCase{"pointInsideCoin", {0.1f, 0.1f}, 0.0f, {"coin"}},
                      QueryCase{"pressNearCoin", {0.0f, -0.9f}, 0.7f, {"coin"}},
                      QueryCase{"justOutOfReach", {0.0f, -1.0f}, 0.7f, {}},
                      QueryCase{"creationOrder", {0.5f, 0.0f}, 0.35f, {"coin", "finger"}},
                      QueryCase{"capsuleEnd", {1.0f, 0.8f}, 0.15f, {"finger"}},
                      QueryCase{"triggerIncluded", {0.0f, 1.2f}, 0.4f, {"goal"}},
                      QueryCase{"edge", {0.0f, -1.5f}, 0.7f, {"desk"}},
                      QueryCase{"childPlacedInBodyFrame", {3.0f, 1.35f}, 0.0f, {"handChild"}},
                      QueryCase{"childScaledRadius", {3.0f, 1.45f}, 0.0f, {}},
                      QueryCase{"polygon", {-1.8f, 0.1f}, 0.0f, {"hull"}},
                      QueryCase{"polygonHypotenuse", {-1.6f, 0.4f}, 0.05f, {}},
                      QueryCase{"wideNet",
                                {0.0f, 0.0f},
                                10.0f,
                                {"coin", "finger", "goal", "desk", "handChild", "hull"}}),
    [](const auto& info) { return std::string(info.param.name); });

// No step is run anywhere in this test, so each change has to reach the query without a tick.
TEST_F(QueryTest, DisabledAndMovedCollidersAreSeenAtOnce) {
    Collider2D* finger = app.find("finger")->getComponent<Collider2D>();
    finger->setEnabled(false);
    EXPECT_EQ(names({0.5f, 0.0f}, 0.35f), std::vector<std::string>{"coin"});
    finger->setEnabled(true);
    EXPECT_EQ(names({0.5f, 0.0f}, 0.35f), (std::vector<std::string>{"coin", "finger"}));

    // Moved by game code between steps: the query sees the new place.
    finger->transform().setPosition({5.0f, 5.0f, 0.0f});
    // Both places are checked: the finger must be found at the new one and be gone from the old
    // one.
    EXPECT_EQ(names({5.0f, 5.0f}, 0.0f), std::vector<std::string>{"finger"});
    EXPECT_EQ(names({0.5f, 0.0f}, 0.35f), std::vector<std::string>{"coin"});
}

TEST_F(QueryTest, ChildColliderMovesWithItsBody) {
    GameObject* hand = app.find("hand");
    hand->getComponent<Rigidbody2D>()->setVelocity({0.0f, -3.0f});
    // One second at 3 units/s takes the child's centre from (3, 1) to (3, -2). The point queried
    // below is 0.35 above that, inside the radius of 0.4.
    run(60);
    EXPECT_NEAR(hand->transform().position().y, -3.0f, 1e-3f);
    EXPECT_EQ(names({3.0f, -1.65f}, 0.0f), std::vector<std::string>{"handChild"});
}

// The world remembers each collider's body until components or the object tree change, and
// compares shapes in place: changes made after it looked are seen at once.
TEST_F(QueryTest, ReparentedCollidersBelongToTheirNewBodyOrToNone) {
    using physics_test::ContactLog;
    GameObject* hand = app.find("hand");
    GameObject* finger = app.find("finger");
    GameObject* handChild = app.find("handChild");
    auto& handLog = hand->addComponent<ContactLog>();
    auto& childLog = handChild->addComponent<ContactLog>();
    GameObject* coin = app.find("coin");
    auto* coinBody = coin->getComponent<Rigidbody2D>();
    app.flushPending();
    // Steps before the change of parent, so that the world has already tied the child to the
    // hand's body and has to let go of it.
    run(2);

    // Taken out from under the hand: a hit reaches the child alone, and it stays put.
    handChild->setParent(nullptr, true);
    // Straight below the child: the coin touches it at y = 0.6 - 0.25 = 0.35, after 27 of the 60
    // steps. It passes the hand's own position on the way, where there is no collider.
    coin->transform().setPosition({3.0f, -1.0f, -4.0f});
    coinBody->setVelocity({0.0f, 3.0f});
    run(60);
    EXPECT_EQ(childLog.hits.size(), 1u);
    EXPECT_TRUE(handLog.hits.empty());
    EXPECT_EQ(names({3.0f, 1.0f}, 0.0f), std::vector<std::string>{"handChild"});

    // Put under the hand: a hit on it reaches the hand too, and pushes the hand.
    finger->setParent(hand, true);
    // The finger's lower end is at y = -0.7, so the coin touches it at y = -0.95, five steps from
    // here.
    coin->transform().setPosition({1.0f, -1.2f, -4.0f});
    coinBody->setVelocity({0.0f, 3.0f});
    run(30);
    EXPECT_EQ(handLog.hits.size(), 1u);
    // Only a finger that now belongs to the hand's body can pass the push on to the hand.
    EXPECT_GT(hand->transform().position().y, 0.01f);
}

TEST_F(QueryTest, ShapesEditedInPlaceAreRebuilt) {
    // Lets the world take in the shapes first; the edits below are then changes to something it
    // already knows.
    run(2);
    auto* desk = app.find("desk")->getComponent<EdgeCollider2D>();
    // Written straight into the vector with no setter call, so nothing tells the world that the
    // edge has changed.
    desk->points[1] = {2.0f, 1.0f};
    EXPECT_EQ(names({2.0f, 1.0f}, 0.0f), std::vector<std::string>{"desk"});
    auto* goal = app.find("goal")->getComponent<BoxCollider2D>();
    goal->size = {3.0f, 1.0f};
    EXPECT_EQ(names({1.4f, 2.0f}, 0.0f), std::vector<std::string>{"goal"});
    // The scale counts as part of the shape: a width of 3 * 0.5 reaches only to x = 0.75, so the
    // point at 1.4 falls outside again.
    app.find("goal")->transform().localScale = {0.5f, 1.0f, 1.0f};
    EXPECT_TRUE(names({1.4f, 2.0f}, 0.0f).empty());
}

// A NaN centre and a negative radius both give an empty result rather than a crash, and the log
// names the query.
TEST_F(QueryTest, BadQueryIsLoggedAndFindsNothing) {
    EXPECT_TRUE(app.physics().overlapCircleAll({NAN, 0.0f}, 1.0f).empty());
    EXPECT_TRUE(app.physics().overlapCircleAll({0.0f, 0.0f}, -1.0f).empty());
    EXPECT_TRUE(app.log().contains("overlapCircleAll"));
}

}  // namespace
}  // namespace tiltaro
