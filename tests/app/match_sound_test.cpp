// What the player hears around a match: the menu's music gives way in a bot match as in an
// online one (so the music does not tell which one it is), the classroom sounds different each
// match, and nothing plays while the app is in the background.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "presentation/ClassAmbientSoundController.h"
#include "tests/app/MenuClient.h"

namespace tiltaro::testing {
namespace {

AudioSource* menuMusic(MenuClient& c) {
    GameObject* player = c.app.find("MenuMusic");
    return player ? player->getComponent<AudioSource>() : nullptr;
}

TEST(MatchSoundTest, TheMenuMusicGivesWayInABotMatchAsInAnOnlineOne) {
    MenuClient c({.firstRun = false});
    c.seconds(0.5f);
    AudioSource* music = menuMusic(c);
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->isPlaying());
    EXPECT_GT(music->volume, 0.0f);
    c.prefs().setString("randomHostJoin", "random");
    c.app.loadScene(core::scene::kBotMatch);
    c.seconds(5.0f);
    ASSERT_EQ(c.app.activeSceneIndex(), core::scene::kBotMatch);
    EXPECT_EQ(music->volume, 0.0f);
}

TEST(MatchSoundTest, EachMatchBringsTheClassroomAtAnotherPitchAndPoint) {
    MenuClient c({.firstRun = false});
    c.frame();
    std::vector<std::pair<float, float>> heard;
    for (int match = 0; match < 3; ++match) {
        c.app.loadScene(core::scene::kBotMatch);
        c.seconds(0.5f);
        GameObject* room = c.app.findWithTag("ambientsounds");
        ASSERT_NE(room, nullptr);
        auto* controller = room->getComponent<presentation::ClassAmbientSoundController>();
        ASSERT_NE(controller, nullptr);
        AudioSource* sound = room->getComponent<AudioSource>();
        ASSERT_TRUE(sound && sound->isPlaying());
        EXPECT_GE(controller->pitch, 0.85f);
        EXPECT_LE(controller->pitch, 1.15f);
        heard.emplace_back(controller->pitch, controller->time);
    }
    EXPECT_NE(heard[0], heard[1]);
    EXPECT_NE(heard[1], heard[2]);
    // One classroom at a time.
    EXPECT_EQ(c.app.findAllWithTag("ambientsounds").size(), 1u);
}

TEST(MatchSoundTest, TheBackgroundSilencesEverySoundUntilTheAppComesBack) {
    for (int stored : {1, 0}) {
        SCOPED_TRACE(stored ? "sound on" : "muted");
        MenuClient c({.before = [stored](AppContext& a) { a.prefs().setInt("volume", stored); },
                      .firstRun = false});
        c.seconds(0.5f);
        c.app.notifyPause(true);
        EXPECT_TRUE(c.app.audio().paused());
        c.frame();
        c.app.notifyPause(false);
        // Back as the player left it: a muted game stays muted.
        EXPECT_EQ(c.app.audio().paused(), stored == 0);
    }
}

}  // namespace
}  // namespace tiltaro::testing
