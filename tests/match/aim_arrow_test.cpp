// The aim arrow is one and the same in every mode: the same drag from the coin draws the same
// pencil arrow (length, colour, direction) in the bot match, in the online match and in the
// tutorial.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "DeskScene.h"
#include "OnlinePhones.h"
#include "TutorialDesk.h"
#include "platform/render/LineRenderer.h"

namespace tiltaro::testing {
namespace {

struct Arrow {
    float length = 0.0f;
    Vec2 direction{};
    Color ink{};
};

// Presses on the coin and drags `drag` world units away from it; reads the arrow then.
Arrow dragFromCoin(HeadlessClient& c, Vec2 drag) {
    GameObject* coin = c.app.findWithTag("coin");
    const Vec2 from = coin->transform().position().xy();
    c.app.input().beginFrame();
    c.app.input().pointerDown(c.screen(from));
    c.app.tick(HeadlessClient::kFrame);
    for (int i = 1; i <= 3; ++i) {
        c.app.input().beginFrame();
        c.app.input().pointerMove(c.screen(from + drag * (static_cast<float>(i) / 3.0f)));
        c.app.tick(HeadlessClient::kFrame);
    }
    Arrow a;
    GameObject* aim = c.object("CoinShootNotCurve");
    if (!aim || !aim->activeInHierarchy()) return a;
    const Vec2 tip = c.object("AimHead")->transform().position().xy() - from;
    a.length = tip.length();
    a.direction = tip.normalized();
    a.ink = aim->getComponent<LineRenderer>()->startColor;
    return a;
}

// Each mode on its own desk, the local player about to shoot from the coin's start.
struct Mode {
    std::string name;
    std::function<Arrow(Vec2)> drag;
};

Arrow inBotMatch(Vec2 drag) {
    DeskScene s;
    s.step();
    return dragFromCoin(s, drag);
}

Arrow inTutorial(Vec2 drag) {
    TutorialDesk t;
    return dragFromCoin(t, drag);
}

Arrow inOnlineMatch(Vec2 drag) {
    LoopbackNetwork net;
    OnlinePhones p(net.maker(), {.seed = 1, .prefs = guestIn("random")},
                   {.seed = 2, .prefs = guestIn("random")}, 0.5f);
    if (!p.runUntil([&] { return p.bothPlaying(); }, 5.0f)) return {};
    HeadlessClient* shooter = p.shooter();
    if (!shooter) return {};
    // The opening zoom is over: the camera stands still under the finger.
    p.stepSeconds(2.5f);
    return dragFromCoin(*shooter, drag);
}

struct DragCase {
    const char* what;
    Vec2 drag;
};

class AimArrow : public ::testing::TestWithParam<DragCase> {};

TEST_P(AimArrow, TheSameDragDrawsTheSameArrowInEveryMode) {
    const Vec2 drag = GetParam().drag;
    const Arrow bot = inBotMatch(drag);
    ASSERT_GT(bot.length, 0.0f) << "no arrow in the bot match";
    EXPECT_NEAR(bot.direction.x, drag.normalized().x, 1e-3f) << "the arrow points the drag's way";
    EXPECT_NEAR(bot.direction.y, drag.normalized().y, 1e-3f);
    for (const Mode& mode : {Mode{"online match", inOnlineMatch}, Mode{"tutorial", inTutorial}}) {
        const Arrow a = mode.drag(drag);
        EXPECT_NEAR(a.length, bot.length, 1e-3f) << mode.name;
        EXPECT_NEAR(a.direction.x, bot.direction.x, 1e-3f) << mode.name;
        EXPECT_NEAR(a.direction.y, bot.direction.y, 1e-3f) << mode.name;
        EXPECT_NEAR(a.ink.r, bot.ink.r, 1e-3f) << mode.name;
        EXPECT_NEAR(a.ink.g, bot.ink.g, 1e-3f) << mode.name;
        EXPECT_NEAR(a.ink.b, bot.ink.b, 1e-3f) << mode.name;
        EXPECT_NEAR(a.ink.a, bot.ink.a, 1e-3f) << mode.name;
    }
}

// Short, medium and past full power, straight up, sideways and back toward the own goal.
INSTANTIATE_TEST_SUITE_P(Drags, AimArrow,
                         ::testing::Values(DragCase{"short", {0.3f, 0.4f}},
                                           DragCase{"diagonal", {1.0f, 1.0f}},
                                           DragCase{"sideways", {-1.6f, 0.0f}},
                                           DragCase{"backward", {0.5f, -1.2f}},
                                           DragCase{"past full power", {0.0f, 8.0f}}),
                         [](const auto& info) {
                             std::string n = info.param.what;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

// The arrow's own scale: the longest arrow is full power and red, a short one graphite.
TEST(AimArrowScale, FullPowerIsTheLongestArrowAndRed) {
    const Arrow weak = inBotMatch({0.3f, 0.4f});
    const Arrow full = inBotMatch({0.0f, 8.0f});
    EXPECT_NEAR(full.length, core::ShotMechanics::kAimFullLength, 1e-3f);
    EXPECT_NEAR(full.ink.r, 0xD9 / 255.0f, 1e-3f);
    EXPECT_LT(weak.length, full.length / 2.0f);
    EXPECT_LT(weak.ink.r, 0.5f);
}

}  // namespace
}  // namespace tiltaro::testing
