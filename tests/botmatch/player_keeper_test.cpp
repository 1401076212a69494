#include <gtest/gtest.h>

#include <cmath>

#include "MiniMatch.h"
#include "botmatch/PlayerKeeper.h"
#include "platform/engine/AppContext.h"
#include "platform/render/Camera.h"

namespace {

using namespace tiltaro;
using botmatch::PlayerKeeper;

constexpr float kFrame = 1.0f / 60.0f;

class PlayerKeeperTest : public ::testing::Test {
protected:
    void SetUp() override {
        mini.addManager(0);
        GameObject& cam = app.createObject("Main Camera");
        cam.transform().localPosition = {0.0f, -0.175f, -10.0f};
        camera = &cam.addComponent<Camera>();
        GameObject& k = app.createObject("PlayerKeeper", "keeper");
        // Pivot at the desk centre so that every sector is within reach of a pointer on the desk.
        k.transform().localPosition = {0.0f, 0.0f, -3.0f};
        keeper = &k.addComponent<PlayerKeeper>(PlayerKeeper::Def{.camera = camera});
        app.flushPending();
    }

    void pointAt(Vec2 world) { app.input().pointerMove(camera->worldToScreenPoint(world)); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            app.input().beginFrame();
            app.tick(kFrame);
        }
    }
    float rotation() const { return keeper->transform().rotation(); }

    tiltaro::testing::MiniMatch mini;
    AppContext& app = mini.app;
    Camera* camera = nullptr;
    PlayerKeeper* keeper = nullptr;
};

// A keeper off the desk's centre line, turned away and with the pointer off the desk: at start it
// points at the desk centre at once, whatever the pointer and however far it has to turn.
TEST(PlayerKeeperStart, AimsAtTheDeskCentreAtOnceAndIsTheInstance) {
    AppContext app;
    GameObject& cam = app.createObject("Main Camera");
    cam.transform().localPosition = {0.0f, -0.175f, -10.0f};
    auto& camera = cam.addComponent<Camera>();
    GameObject& k = app.createObject("PlayerKeeper", "keeper");
    k.transform().localPosition = {0.8f, -4.55f, -3.0f};
    k.transform().localRotation = 120.0f;
    auto& keeper = k.addComponent<PlayerKeeper>(PlayerKeeper::Def{.camera = &camera});
    app.flushPending();
    app.input().pointerMove(camera.worldToScreenPoint({3.2f, -1.0f}));
    app.tick(kFrame);
    const float expected = std::atan2(0.8f, 4.55f) * 57.29578f;  // about 10 degrees toward -x
    EXPECT_EQ(PlayerKeeper::Instance(app), &keeper);
    EXPECT_NEAR(keeper.aim(), expected, 1e-3f);
    EXPECT_NEAR(k.transform().rotation(), expected, 1e-3f);
}

TEST_F(PlayerKeeperTest, TurnsNinetyDegreesInHalfASecond) {
    pointAt({0.0f, 2.0f});
    frames(1);
    pointAt({-2.0f, -0.5f});  // behind on the left: target 150
    frames(30);
    EXPECT_NEAR(keeper->aim(), 150.0f, 1e-3f);
    EXPECT_NEAR(rotation(), 90.0f, 0.01f);
    frames(20);
    EXPECT_NEAR(rotation(), 150.0f, 1e-3f);
}

TEST_F(PlayerKeeperTest, IgnoresAPointerOffTheDesk) {
    pointAt({-2.0f, -0.5f});
    frames(10);
    const float before = rotation();
    for (Vec2 off : {Vec2{3.0f, -0.5f}, Vec2{1.0f, 4.6f}}) {
        pointAt(off);
        frames(5);
        EXPECT_NEAR(keeper->aim(), 150.0f, 1e-3f);
        EXPECT_GT(rotation(), before) << "keeps turning toward the previous target";
    }
}

TEST_F(PlayerKeeperTest, FrozenKeeperKeepsItsRotationUntilThawed) {
    pointAt({-2.0f, -0.5f});
    frames(5);
    // The bot's frozen-keeper power-up takes effect.
    mini.match().takeEffect(match::Side::Opponent, match::PowerUp::FreezeKeeper);
    const float frozenAt = rotation();
    pointAt({2.0f, -0.5f});
    frames(20);
    EXPECT_FLOAT_EQ(rotation(), frozenAt);
    mini.match().endTurn();
    frames(1);
    EXPECT_NEAR(keeper->aim(), -150.0f, 1e-3f);
    EXPECT_LT(rotation(), frozenAt) << "turns toward the pointer on the right again";
}

}  // namespace
