/*
 * Steps the tutorial scene in fixed frames and compares the position of the guide's hand and the
 * rotation of the keeper with expected values. Each test creates its own TutorialDesk, which has
 * already run one frame in the scene, so the first flick stroke is under way when the test begins.
 * The guide tests start and stop strokes and sample the Gesture object; the keeper test moves the
 * pointer and hands over control.
 */
#include <gtest/gtest.h>

#include "TutorialDesk.h"

namespace tiltaro::testing {
namespace {

// Reads the position even while the hand is hidden, which the first test relies on after the
// press.
float gestureY(TutorialDesk& t) { return t.object("Gesture")->transform().position().y; }

TEST(TutorialGuide, APressMidStrokeLetsTheStrokeFinishAndStartsNoOther) {
    TutorialDesk t;
    t.stepSeconds(0.3f);
    const float mid = gestureY(t);
    EXPECT_GT(mid, -3.4f);
    EXPECT_LT(mid, 0.76f);
    EXPECT_FLOAT_EQ(t.object("Gesture")->transform().position().x, 0.28f);

    // With no drag frames this is a press and a release on the coin, two frames in all.
    t.flick(t.coinAt(), t.coinAt(), 0);
    ASSERT_FALSE(t.shown("Gesture"));
    float highest = mid;
    // 90 frames are 1.5 s, the length of a stroke and its pause, so a repeated stroke would begin
    // within them.
    for (int i = 0; i < 90; ++i) {
        t.step();
        const float y = gestureY(t);
        EXPECT_GE(y, highest - 1e-4f) << "no new stroke from the bottom";
        highest = y;
    }
    EXPECT_GT(highest, 0.6f) << "the stroke ran to its end";

    // A new loop starts when the lesson asks for it again.
    t.guide().strokeFlicks();
    t.step();
    EXPECT_NEAR(gestureY(t), -3.4f, 0.1f);
}

TEST(TutorialGuide, TheFlickStrokeRepeatsAfterAPauseUntilTheCoinIsTouched) {
    TutorialDesk t;
    float lowest = 10.0f, lastY = gestureY(t);
    int restarts = 0;
    // A cycle takes 1.5 s, so within 4 s new strokes begin at about 1.5 s and 3 s; the next would
    // come at 4.5 s.
    for (int i = 0; i < 4 * 60; ++i) {
        t.step();
        const float y = gestureY(t);
        // A stroke only rises, so a drop of more than 1 unit in one frame is the jump back to its
        // start.
        if (y < lastY - 1.0f) ++restarts;
        lowest = std::min(lowest, y);
        lastY = y;
    }
    EXPECT_EQ(restarts, 2) << "strokes of 1 s with 0.5 s between";
    EXPECT_NEAR(lowest, -3.4f, 1e-4f);
}

TEST(TutorialGuide, TheEnergyStrokeGoesFromTheCoinToTheEnergyUntilItIsTaken) {
    TutorialDesk t;
    tutorial::GuideFinger& g = t.guide();
    g.stopFlicks();
    t.stepSeconds(1.2f);  // the flick stroke under way ends
    g.strokeToEnergy({0.0f, -3.0f, -2.0f}, {1.6f, -0.1f, -2.0f});
    // Half of a 1 s stroke, so the hand is midway: x = (0 + 1.6) / 2 = 0.8 and y = (-3 - 0.1) / 2
    // = -1.55.
    t.stepSeconds(0.5f);
    Vec3 at = t.object("Gesture")->transform().position();
    EXPECT_NEAR(at.x, 0.8f, 0.05f);
    EXPECT_NEAR(at.y, -1.55f, 0.05f);
    g.stopEnergy();
    t.stepSeconds(0.6f);
    at = t.object("Gesture")->transform().position();
    t.stepSeconds(1.5f);
    EXPECT_EQ(t.object("Gesture")->transform().position(), at) << "the loop ended with its stroke";
    EXPECT_GT(at.x, 1.5f);
}

// The keeper turns toward the finger wherever it is, 10 degrees a frame, within the aiming rule.
TEST(TutorialKeeper, TurnsTowardTheFingerByTenDegreesAFrame) {
    struct Case {
        const char* finger;
        Vec2 offset;  // from the keeper's pivot
        float aim;
    };
    // The expected aim stays within 30 degrees of straight up or straight down. The finger at (3,
    // 1) lies at about -72 degrees and gives -30; a level finger counts as below and gives 150 or
    // -150.
    const Case cases[] = {
        {"straight above", {0.0f, 3.0f}, 0.0f},        {"straight below", {0.0f, -3.0f}, 180.0f},
        {"level on the right", {2.0f, 0.0f}, -150.0f}, {"level on the left", {-2.0f, 0.0f}, 150.0f},
        {"up and far right", {3.0f, 1.0f}, -30.0f},
    };
    for (const Case& c : cases) {
        TutorialDesk t;
        GameObject& keeper = tutorial::TutorialKeeper::Instance(t.app)->gameObject();
        auto& k = *tutorial::TutorialKeeper::Instance(t.app);
        keeper.transform().setRotation(0.0f);
        const Vec2 pivot = keeper.transform().position().xy();
        t.app.input().pointerMove(t.screen(pivot + c.offset));
        t.step(5);
        EXPECT_FLOAT_EQ(keeper.transform().rotation(), 0.0f)
            << c.finger << ": not before the lesson hands over";
        k.handOver();
        t.step();
        const float first = std::fabs(wrapAngle(keeper.transform().rotation()));
        EXPECT_LE(first, 10.0f + 1e-3f) << c.finger;
        // With the frame before, 31 steps of 10 degrees are more than the 180 that the farthest
        // case needs.
        t.step(30);
        // Compares by the shortest turn, since 180 and -180 are the same direction.
        EXPECT_NEAR(std::fabs(deltaAngle(keeper.transform().rotation(), c.aim)), 0.0f, 0.01f)
            << c.finger;
    }
}

}  // namespace
}  // namespace tiltaro::testing
