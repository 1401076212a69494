// Contact hooks after the step: trigger enter and stay, collision enter, colliders that go away,
// static colliders turned by game code, and bounces.
#include "physics_fixture.h"
#include "platform/audio/AudioSource.h"

namespace tiltaro {
namespace {

using physics_test::ContactLog;
using physics_test::logOf;
using physics_test::PhysicsTest;

using ContactsTest = PhysicsTest;

// The lambda copies size and trigger, so it stays valid after boxOf returns. makeStatic runs it
// once, on the new collider, before the flush.
auto boxOf(Vec2 size, bool trigger = false) {
    return [=](BoxCollider2D& b) {
        b.size = size;
        b.isTrigger = trigger;
    };
}

// 90 steps at 4 units/s carry the coin 6 units, from y = -2 to y = 4, so it goes right through the
// goal and out the far side.
TEST_F(ContactsTest, CoinCrossingAGoalEntersOnceAndStaysOnlyWhileInside) {
    auto coin = makeCoin({0.0f, -2.0f});
    auto& goal = makeStatic<BoxCollider2D>("goal", {0, 0}, boxOf({2.0f, 1.0f}, true));
    std::vector<float> stayY;
    coin.log->onStay = [&](Collider2D&) { stayY.push_back(coin.object->transform().position().y); };
    coin.body->setVelocity({0.0f, 4.0f});
    run(90);

    // Comparing the whole vector also fails on a second enter or on an enter from some other
    // object.
    EXPECT_EQ(coin.log->enters, std::vector<std::string>{"goal"});
    EXPECT_EQ(logOf(goal).enters, std::vector<std::string>{"coin"});
    // Coin and goal overlap while |y| < 0.5 + 0.25 = 0.75. That is 1.5 units at 4/60 per step,
    // about 22 steps, one of which reports the enter instead of a stay.
    EXPECT_GE(stayY.size(), 20u);
    // The 0.1 allows for the coin moving 4/60, about 0.067, within the step that reports the stay.
    for (float y : stayY) EXPECT_LT(std::fabs(y), 0.75f + 0.1f);
    EXPECT_EQ(logOf(goal).stays.size(), stayY.size());
    EXPECT_TRUE(coin.log->hits.empty());
    // A trigger does not stop the coin.
    EXPECT_NEAR(coin.body->velocity().y, 4.0f, 1e-5f);
}

TEST_F(ContactsTest, StayStartsTheStepAfterEnterAndEndsWhenGameCodeMovesTheCoinOut) {
    auto coin = makeCoin({0, 0});
    makeStatic<BoxCollider2D>("handsarea", {0, 0}, boxOf({1.0f, 1.0f}, true));
    run(1);
    // The coin starts inside the area, so the first step reports the enter even though nothing
    // moved.
    EXPECT_EQ(coin.log->enters, std::vector<std::string>{"handsarea"});
    EXPECT_TRUE(coin.log->stays.empty());
    run(3);
    EXPECT_EQ(coin.log->stays.size(), 3u);

    // The hands-area rule: a coin resting under a hand is put aside at x = 1.5.
    coin.log->onStay = [&](Collider2D& other) {
        // ContactLog records the stay before it calls onStay, so the stay that moves the coin is
        // itself counted.
        if (other.gameObject().compareTag("handsarea")) {
            Vec3 p = coin.object->transform().position();
            // At x = 1.5 the coin is clear of the area, which it touches only up to x = 0.5 + 0.25
            // = 0.75. Its z is passed through unchanged, and the position check below expects it
            // to be still -4.
            coin.object->transform().setPosition({1.5f, p.y, p.z});
        }
    };
    run(5);
    // Three stays from before plus the one that moved the coin. The other four steps of this run
    // add none.
    EXPECT_EQ(coin.log->stays.size(), 4u);
    EXPECT_EQ(coin.object->transform().position(), Vec3(1.5f, 0.0f, -4.0f));
    EXPECT_EQ(coin.log->enters.size(), 1u);
}

TEST_F(ContactsTest, CollisionEnterNamesTheStruckObjectAndReachesItsSound) {
    auto coin = makeCoin({0.0f, -2.0f});
    auto& keeperBox = makeStatic<BoxCollider2D>("keeper", {0, 0}, boxOf({2.0f, 0.5f}));
    auto& sound = keeperBox.gameObject().addComponent<AudioSource>();
    sound.clip = "sounds/hit_keeper";
    // The AudioSource is added after makeStatic has done its own flush, so the test flushes again
    // before stepping.
    app.flushPending();
    coin.log->onHit = [](const Collision2D& c) {
        if (auto* s = c.gameObject->getComponent<AudioSource>()) s->play();
    };
    coin.body->setVelocity({0.0f, 5.0f});
    // The coin touches at y = -0.25 - 0.25 = -0.5, which is 1.5 units or 18 steps away. The
    // remaining steps would show up a repeated enter.
    run(40);

    // An ASSERT, because hits[0] is read next and must not be touched when the vector is empty.
    ASSERT_EQ(coin.log->hits.size(), 1u);
    const Collision2D& hit = coin.log->hits[0];
    EXPECT_EQ(hit.gameObject, &keeperBox.gameObject());
    EXPECT_EQ(hit.gameObject->tag(), "keeper");
    // In a Collision2D, collider is the other object's and otherCollider is the receiver's own.
    EXPECT_EQ(hit.collider, &keeperBox);
    EXPECT_EQ(hit.otherCollider, coin.collider);
    EXPECT_EQ(hit.gameObject->getComponent<AudioSource>(), &sound);
    EXPECT_EQ(sound.playCount(), 1);
    EXPECT_NEAR(hit.relativeVelocity.y, 5.0f, 1e-4f);
    // The contact lies on the keeper's lower face, half its height of 0.5 below its centre.
    EXPECT_NEAR(hit.point.y, -0.25f, 0.05f);
    EXPECT_NEAR(hit.point.x, 0.0f, 0.05f);

    ASSERT_EQ(logOf(keeperBox).hits.size(), 1u);
    EXPECT_EQ(logOf(keeperBox).hits[0].gameObject, coin.object);
    // Each side sees the velocity from its own point of view: +5 for the moving coin, -5 for the
    // keeper it strikes.
    EXPECT_NEAR(logOf(keeperBox).hits[0].relativeVelocity.y, -5.0f, 1e-4f);
    // Solid: the coin does not pass.
    EXPECT_LT(coin.object->transform().position().y, -0.25f);
}

// The rigidbody is on the parent and the only moving collider is on the child. One impact must
// reach the ContactLog on each of the two objects.
TEST_F(ContactsTest, ChildColliderReportsToItsObjectAndToTheBodysObject) {
    GameObject& puck = app.createObject("puck", "coin");
    puck.transform().localPosition = {0.0f, -2.0f, 0.0f};
    auto& body = puck.addComponent<Rigidbody2D>();
    auto& bodyLog = puck.addComponent<ContactLog>();
    GameObject& rim = app.createObject("rim", "coin", &puck);
    // The child starts at y = -2 + 0.5 = -1.5 and touches the keeper at y = -0.5, so the hit comes
    // after 1 unit, or 12 of the 30 steps.
    rim.transform().localPosition = {0.0f, 0.5f, 0.0f};
    rim.addComponent<CircleCollider2D>().radius = 0.25f;
    auto& rimLog = rim.addComponent<ContactLog>();
    makeStatic<BoxCollider2D>("keeper", {0, 0}, boxOf({2.0f, 0.5f}));
    app.flushPending();
    body.setVelocity({0.0f, 5.0f});
    run(30);
    ASSERT_EQ(rimLog.hits.size(), 1u);
    ASSERT_EQ(bodyLog.hits.size(), 1u);
    EXPECT_EQ(bodyLog.hits[0].gameObject->tag(), "keeper");
    // The parent's log names the child's collider as its own side of the contact, since the parent
    // has no collider.
    EXPECT_EQ(bodyLog.hits[0].otherCollider, rim.getComponent<Collider2D>());
    // The child's collider sits half a unit ahead of the body, so the body stops that far short.
    EXPECT_NEAR(puck.transform().position().y, -0.25f - 0.25f - 0.5f, 0.05f);
}

// One collider made of several Box2D pieces reports one hit.
class OneHitPerColliderTest : public ContactsTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(OneHitPerColliderTest, HittingAJoinReportsOneCollision) {
    std::string kind = GetParam();
    auto coin = makeCoin({0.0f, -1.0f});
    if (kind == "edgeVertex") {
        // Seen from below, the two segments form a hollow corner at x = 0. A coin rising along x =
        // 0 touches both at once, which must still count as one hit.
        makeStatic<EdgeCollider2D>("desk", {0, 0}, [](EdgeCollider2D& e) {
            e.points = {{-2.0f, 0.5f}, {0.0f, 1.0f}, {2.0f, 0.5f}};
        });
    } else {
        // The coin strikes the capsule right where its end cap meets its body.
        makeStatic<CapsuleCollider2D>("goal", {0.0f, 1.0f}, [](CapsuleCollider2D& c) {
            // Point a is the centre of the end cap, at world (0, 1), directly above the coin. The
            // cap and the straight part meet there at y = 0.75.
            c.a = {0.0f, 0.0f};
            c.b = {2.0f, 0.0f};
            c.radius = 0.25f;
        });
    }
    coin.body->setVelocity({0.0f, 5.0f});
    run(40);
    EXPECT_EQ(coin.log->hits.size(), 1u);
    // Nearly all of the upward 5 must be gone, so a coin that reports the hit but slips through
    // the join fails here.
    EXPECT_LT(coin.body->velocity().y, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, OneHitPerColliderTest,
                         ::testing::Values("edgeVertex", "capsuleJoin"));

// None is the control case: the same run with the wall left in place must give a hit.
enum class Removal { None, DisableCollider, DeactivateObject };

struct RemovalCase {
    const char* name;
    Removal removal;
    // True when the coin is expected to reach the far side without a hit.
    bool passes;
};

class RemovalTest : public ContactsTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalTest, ColliderTakenAwayMidRunStopsColliding) {
    const RemovalCase& c = GetParam();
    auto coin = makeCoin({-2.0f, 0.0f});
    auto& wall = makeStatic<BoxCollider2D>("keeper", {0, 0}, boxOf({0.2f, 4.0f}));
    coin.body->setVelocity({5.0f, 0.0f});
    // Ten steps bring the coin to x = -2 + 10 * 5/60, about -1.17. It would touch the wall at x =
    // -0.35, so the wall goes while the coin is moving but before any contact.
    run(10);
    if (c.removal == Removal::DisableCollider) wall.setEnabled(false);
    if (c.removal == Removal::DeactivateObject) wall.gameObject().setActive(false);
    // With the wall gone the coin ends near x = 3, well past the limit of 1 and out of reach of
    // the query at the origin.
    run(50);
    if (c.passes) {
        EXPECT_TRUE(coin.log->hits.empty());
        EXPECT_GT(coin.object->transform().position().x, 1.0f);
        // Queries must forget the wall as well, not only the solver.
        EXPECT_TRUE(app.physics().overlapCircleAll({0, 0}, 0.1f).empty());
    } else {
        EXPECT_EQ(coin.log->hits.size(), 1u);
        EXPECT_LT(coin.object->transform().position().x, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RemovalTest,
                         ::testing::Values(RemovalCase{"kept", Removal::None, false},
                                           RemovalCase{"disabled", Removal::DisableCollider, true},
                                           RemovalCase{"deactivated", Removal::DeactivateObject,
                                                       true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both sides have a hook that removes the other, so the test holds whichever order the world calls
// them in. The second hook must not run once the first has taken the pair apart.
TEST_F(ContactsTest, HooksMayDisableAndDestroyWhatTheyTouch) {
    auto coin = makeCoin({0.0f, -2.0f});
    auto& keeper = makeStatic<BoxCollider2D>("keeper", {0, 0}, boxOf({2.0f, 0.5f}));
    // Counted in a local, because the keeper's ContactLog goes away with its object and cannot be
    // read after the run.
    int keeperHits = 0;
    logOf(keeper).onHit = [&](const Collision2D& c) {
        ++keeperHits;
        // The keeper takes the coin's collider and itself out from inside the hook.
        c.collider->setEnabled(false);
        keeper.setEnabled(false);
        app.destroy(keeper.gameObject());
    };
    coin.log->onHit = [&](const Collision2D& c) {
        // Here c.collider is the keeper's collider, while in the keeper's hook above it is the
        // coin's.
        c.collider->setEnabled(false);
        coin.collider->setEnabled(false);
        app.destroy(c.collider->gameObject());
    };
    coin.body->setVelocity({0.0f, 5.0f});
    run(30);
    // Whichever side ran first took the pair away from the other.
    EXPECT_EQ(keeperHits + static_cast<int>(coin.log->hits.size()), 1);
    // From here on the keeper reference must not be used, as its object has been destroyed.
    EXPECT_EQ(app.find("keeper"), nullptr);
    EXPECT_FALSE(coin.collider->enabled());

    // A second pass through the same spot: 30 steps take the coin from y = -1 to y = 1.5 unless
    // something of the keeper is still in the world.
    coin.collider->setEnabled(true);
    coin.object->transform().setPosition({0.0f, -1.0f, -4.0f});
    coin.body->setVelocity({0.0f, 5.0f});
    run(30);
    EXPECT_GT(coin.object->transform().position().y, 0.5f);
    EXPECT_EQ(keeperHits + static_cast<int>(coin.log->hits.size()), 1);
}

TEST_F(ContactsTest, TriggerDisabledInItsEnterHookGetsNoStay) {
    auto coin = makeCoin({0, 0});
    auto& area = makeStatic<BoxCollider2D>("handsarea", {0, 0}, boxOf({1.0f, 1.0f}, true));
    logOf(area).onEnter = [&](Collider2D&) { area.setEnabled(false); };
    // The first step gives the enter. The four steps after it would each give a stay if the area
    // were still enabled.
    run(5);
    EXPECT_EQ(logOf(area).enters.size(), 1u);
    EXPECT_TRUE(coin.log->stays.empty());
    EXPECT_TRUE(logOf(area).stays.empty());
}

struct DeflectCase {
    const char* name;
    // In degrees; positive turns counter-clockwise.
    float keeperRotation;
    float expectedVx;
    float expectedVy;
};

class RotatedKeeperTest : public ContactsTest, public ::testing::WithParamInterface<DeflectCase> {};

// With bounciness 1 and no friction the coin leaves like light from a mirror. At 45 degrees the
// keeper's underside faces (0.71, -0.71), so (0, 5) becomes (5, 0); at -45 degrees it becomes (-5,
// 0).
TEST_P(RotatedKeeperTest, KeeperTurnedByItsTransformDeflectsTheCoin) {
    const DeflectCase& c = GetParam();
    auto coin = makeCoin({0.0f, -2.0f});
    auto& keeper = makeStatic<BoxCollider2D>("keeper", {0, 0}, [](BoxCollider2D& b) {
        b.size = {3.0f, 0.3f};
        b.bounciness = 1.0f;
    });
    run(1);  // the keeper's body exists before game code turns it
    keeper.transform().setRotation(c.keeperRotation);
    coin.body->setVelocity({0.0f, 5.0f});
    run(60);
    // Exactly one hit: the turned keeper must not catch the coin a second time on its way out.
    EXPECT_EQ(coin.log->hits.size(), 1u);
    EXPECT_NEAR(coin.body->velocity().x, c.expectedVx, 0.25f);
    EXPECT_NEAR(coin.body->velocity().y, c.expectedVy, 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotatedKeeperTest,
                         ::testing::Values(DeflectCase{"straight", 0.0f, 0.0f, -5.0f},
                                           DeflectCase{"turnedLeft", 45.0f, 5.0f, 0.0f},
                                           DeflectCase{"turnedRight", -45.0f, -5.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BounceCase {
    const char* name;
    float bounciness;
    // Upward speed of the coin, in units per second.
    float speed;
};

class EdgeBounceTest : public ContactsTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(EdgeBounceTest, CoinBouncesOffADeskEdgeByItsBounciness) {
    const BounceCase& c = GetParam();
    auto coin = makeCoin({0, 0});
    makeStatic<EdgeCollider2D>("desk", {0, 0}, [&](EdgeCollider2D& e) {
        e.points = {{-3.0f, 1.0f}, {3.0f, 1.0f}};
        e.bounciness = c.bounciness;
    });
    coin.body->setVelocity({0.0f, c.speed});
    // The coin meets the edge at y = 0.75. The slow case needs 0.75 / 0.5 = 1.5 s, or 90 steps, so
    // 120 leaves time to rebound.
    run(120);
    ASSERT_EQ(coin.log->hits.size(), 1u);
    EXPECT_EQ(coin.log->hits[0].gameObject->tag(), "desk");
    // Expected speeds are -1.5 for fast, -0.4 for slow and 0 for dead. The tolerance scales with
    // the speed, so the slow case is held to 0.01.
    EXPECT_NEAR(coin.body->velocity().y, -c.bounciness * c.speed, 0.02f * c.speed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeBounceTest,
    ::testing::Values(BounceCase{"fast", 0.5f, 3.0f},
                      // Slower than Box2D's default bounce threshold of 1 unit/s.
                      BounceCase{"slow", 0.8f, 0.5f}, BounceCase{"dead", 0.0f, 3.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tiltaro
