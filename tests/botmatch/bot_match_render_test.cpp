// Renders the bot-match scene through the software renderer at a few moments of a match and
// writes each frame as a PNG beside the build: every image the scene names must exist.
#include <gtest/gtest.h>

#include <filesystem>

#include "DeskScene.h"
#include "app/sim/AutoPlayer.h"
#include "botmatch/BotEmotes.h"
#include "platform/render/sdl/HeadlessRenderer.h"

namespace {

using tiltaro::Vec2;
using tiltaro::testing::DeskScene;

// Reads the log that the renderer was given and fails on the first line that mentions rendering.
// It has to run after the last picture, since it sees only what was logged so far.
bool noMissingImages(const tiltaro::Log& log) {
    for (const auto& line : log.lines())
        if (line.text.find("render:") != std::string::npos) {
            ADD_FAILURE() << line.text;
            return false;
        }
    return true;
}

class SceneRender : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = tiltaro::makeSoftwareRenderer(900, 1600, TILTARO_RESOURCE_DIR, s.app.log());
        ASSERT_NE(renderer, nullptr);
        std::filesystem::create_directories(TILTARO_SHOT_DIR);
    }
    // Draws the scene as it stands and runs no frame, so a test must let time pass before the
    // picture it wants.
    void shoot(const std::string& name) {
        tiltaro::DrawList list;
        s.app.buildDrawList(list);
        renderer->render(list);
        EXPECT_TRUE(renderer->saveScreenshot(std::string(TILTARO_SHOT_DIR) + "/" + name + ".png"));
    }
    // The preferences have to be set before the scene is constructed, so a lambda called on the
    // spot builds the options.
    DeskScene s{[] {
        DeskScene::Options o;
        o.prefs = [](tiltaro::IPreferences& p) { tiltaro::testing::loggedIn(p, "420", "3"); };
        return o;
    }()};
    // Declared after the scene, so it is destroyed first, while the log it was given still exists.
    std::unique_ptr<tiltaro::IRenderer> renderer;
};

TEST_F(SceneRender, EveryMomentOfAMatchDrawsWithItsArt) {
    s.step(20);
    shoot("botmatch_start");

    const Vec2 coin = s.coinAt();
    // Press, move and release each get their own input frame and tick, as they would in a real
    // drag. The picture is taken between move and release, while the aim is still shown.
    s.app.input().beginFrame();
    s.app.input().pointerDown(s.screen(coin));
    s.app.tick(DeskScene::kFrame);
    s.app.input().beginFrame();
    s.app.input().pointerMove(s.screen(coin + Vec2{-0.6f, -2.2f}));
    s.app.tick(DeskScene::kFrame);
    shoot("botmatch_aiming");
    s.app.input().beginFrame();
    s.app.input().pointerUp(s.screen(coin + Vec2{-0.6f, -2.2f}));
    s.app.tick(DeskScene::kFrame);

    s.match().showCollectible(1.2f, 0.8f);
    s.match().setMeter(tiltaro::match::Side::Own, 70.0f);
    s.match().setMeter(tiltaro::match::Side::Opponent, 100.0f);
    s.match().takeEffect(tiltaro::match::Side::Own, tiltaro::match::PowerUp::DoubleShot);

    s.step(5);
    shoot("botmatch_powerups");

    ASSERT_TRUE(s.runUntil([&] { return s.botShoots(); }, 6.0f));
    s.stepSeconds(0.5f);
    s.bot().gameObject().getComponent<tiltaro::botmatch::BotEmotes>()->SendSmiley("happy", 100.0f);
    s.app.find("EmojiButton")->getComponent<tiltaro::Button>()->click();
    // A bot's smiley appears 1.8 s after it is sent and stays for one second, so 1.9 s catches it
    // on screen.
    s.stepSeconds(1.9f);
    shoot("botmatch_bot_turn");

    s.placeCoin({0.0f, -4.85f});
    s.stepSeconds(0.3f);
    shoot("botmatch_goal");

    s.match().setGoals(tiltaro::match::Side::Own, 3);
    s.match().finish();
    s.stepSeconds(1.2f);
    shoot("botmatch_win");
    EXPECT_TRUE(noMissingImages(s.app.log()));
}

TEST(SceneRenderClassroom2, TheLossScreenAfterAnAutomaticMatch) {
    DeskScene::Options o;
    o.prefs = [](tiltaro::IPreferences& p) {
        tiltaro::testing::loggedIn(p, "1700", "5");
        p.setInt("classroom", 2);
        p.setString("skincolor", "4");
    };
    DeskScene s(o);
    auto renderer = tiltaro::makeSoftwareRenderer(900, 1600, TILTARO_RESOURCE_DIR, s.app.log());
    ASSERT_NE(renderer, nullptr);
    auto shoot = [&](const std::string& name) {
        tiltaro::DrawList list;
        s.app.buildDrawList(list);
        renderer->render(list);
        EXPECT_TRUE(renderer->saveScreenshot(std::string(TILTARO_SHOT_DIR) + "/" + name + ".png"));
    };
    tiltaro::app::AutoPlayer player(s.app, {0.0f, 0.0f}, 5);
    bool shotBotTurn = false;
    // Ends after 12,000 frames at the latest. The last picture is then still written, and the
    // check for a finished match fails.
    for (int i = 0; i < 60 * 200 && !s.match().finished(); ++i) {
        player.beforeFrame();
        s.app.tick(DeskScene::kFrame);
        // Takes one picture only, in a bot's turn once the game clock is below 100. The second
        // before it runs without the automatic player.
        if (!shotBotTurn && s.botShoots() && s.match().gameClock() < 100.0f) {
            s.stepSeconds(1.0f);
            shoot("botmatch_class2_bot_turn");
            shotBotTurn = true;
        }
    }
    s.stepSeconds(1.2f);
    shoot("botmatch_class2_end");
    EXPECT_TRUE(s.match().finished());
    EXPECT_TRUE(noMissingImages(s.app.log()));
}

}  // namespace
