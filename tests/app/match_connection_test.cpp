// A match scene that loses its connection: the warning over the ad strip at the first failed
// check, two seconds in; meanwhile no flick and no bot shot; the menu at the fourth failed check.
// The tutorial, a lesson on the phone alone, shows the warning and goes on.
#include <gtest/gtest.h>

#include "HeadlessClient.h"
#include "botmatch/BotMatchManager.h"
#include "botmatch/BotShooter.h"
#include "core/Vars.h"
#include "platform/device/Device.h"
#include "platform/physics/Physics2D.h"

namespace tiltaro::app {
namespace {

using testing::ClientOptions;
using testing::HeadlessClient;

TEST(OfflineMatchScene, WarnsAtTheFirstCheckAndReturnsToTheMenuAtTheFourth) {
    for (int scene : {core::scene::kBotMatch, core::scene::kTutorial}) {
        SCOPED_TRACE(std::string(core::scene::nameOf(scene)));
        ClientOptions o;
        o.resourceDir = TILTARO_TEST_RESOURCES;
        o.scene = scene;
        HeadlessClient c(o);
        ASSERT_EQ(c.app.activeSceneIndex(), scene);
        // Every probe comes back without an answer.
        dynamic_cast<HeadlessDevice&>(c.app.device()).pingResult = std::nullopt;
        auto connected = [&] { return core::vars(c.app).ConnectedToInternet; };

        c.stepSeconds(1.9f);
        EXPECT_FALSE(c.shown("NoInternet"));
        EXPECT_TRUE(connected());
        c.stepSeconds(0.2f);
        EXPECT_TRUE(c.shown("NoInternet"));
        EXPECT_EQ(c.text("NoInternetLabel"), "No internet connection");
        EXPECT_FALSE(connected());

        if (scene == core::scene::kBotMatch) {
            auto* manager = botmatch::BotMatchManager::Instance(c.app);
            GameObject* coin = c.app.findWithTag("coin");
            ASSERT_TRUE(manager && coin);
            match::Match& m = manager->match();
            const Vec2 at = coin->transform().position().xy();
            c.flick(at, at + Vec2{0.0f, 2.0f});
            c.step(20);
            EXPECT_FALSE(m.lastFlickMade()) << "the coin refuses presses";
            EXPECT_NEAR(coin->transform().position().y, at.y, 0.01f);
            // The bot's turn: it does not shoot while the connection is missing.
            m.endTurn();
            c.stepSeconds(5.0f);
            ASSERT_EQ(m.shooter(), match::Side::Opponent);
            EXPECT_FALSE(botmatch::BotShooter::Instance(c.app)->shotPrepared());
            EXPECT_LT(coin->getComponent<Rigidbody2D>()->velocity().length(), 0.01f);
        }

        c.runUntil([&] { return c.app.time().time >= 7.9; }, 8.0f);
        EXPECT_EQ(c.app.activeSceneIndex(), scene) << "three failed checks";
        c.stepSeconds(0.2f);
        const bool lesson = scene == core::scene::kTutorial;
        EXPECT_EQ(c.app.activeSceneIndex(), lesson ? scene : core::scene::kMenu) << "the fourth";
        EXPECT_FLOAT_EQ(c.app.time().timeScale, 1.0f);
    }
}

}  // namespace
}  // namespace tiltaro::app
