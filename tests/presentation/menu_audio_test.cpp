// The sound that lives across scenes: one music player that keeps playing and fades, the classroom
// ambience where the newest copy wins, and the sound toggle remembered under "volume".
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/MemoryPreferences.h"
#include "presentation/ClassAmbientSoundController.h"
#include "presentation/MenuMusic.h"
#include "presentation/PlaySoundOnEnabled.h"
#include "presentation/VolumeButtons.h"

namespace tiltaro::presentation {
namespace {

// A menu (scene 0) with the music player and its starter, and a match (scene 3) with the ambience.
struct AudioScenes {
    // Everything is kept in memory, so each test starts with no stored choice. The builders below
    // run on every load of their scene, so a second menu load makes a second player and starter,
    // and the component has to settle which one stays.
    AudioScenes() {
        app.log().setEcho(false);
        app.setPreferences(std::make_unique<MemoryPreferences>());
        app.setAudio(makeNullAudio("", app.log()));
        app.registerScene(0, "Menu", [this](AppContext& a) {
            GameObject& player = a.createObject("MenuMusic");
            AudioSource& music = player.addComponent<AudioSource>();
            music.clip = "sounds/music/menu";
            music.loop = true;
            player.addComponent<MenuMusic>().music = &music;
            a.createObject("StartMusic").addComponent<StartMusic>();
        });
        app.registerScene(3, "Match", [this](AppContext& a) {
            GameObject& room = a.createObject("ClassAmbience", "ambientsounds");
            AudioSource& sound = room.addComponent<AudioSource>();
            sound.clip = "sounds/ambience/classroom";
            sound.loop = true;
            // Set again on each match load, so it points at the newest controller; a test that
            // needs the earlier one must keep its own pointer.
            ambience = &room.addComponent<ClassAmbientSoundController>();
            ambience->AmbientSound = &sound;
        });
    }
    // One frame follows the load so that the new objects' start code has run before a test looks
    // at them.
    void load(int scene) {
        app.loadScene(scene);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.tick(1 / 60.f);
    }
    // Dereferences the instance unchecked, so a menu must have been loaded first.
    AudioSource& music() { return *MenuMusic::Instance(app)->music; }
    int musicPlayers() {
        int n = 0;
        for (GameObject* o : app.rootObjects())
            if (o->getComponent<MenuMusic>() && !o->isDestroyed()) ++n;
        return n;
    }

    AppContext app;
    ClassAmbientSoundController* ambience = nullptr;
};

TEST(MenuMusicTest, TheFirstPlayerKeepsPlayingAcrossMenuLoads) {
    AudioScenes s;
    s.load(0);
    ASSERT_NE(MenuMusic::Instance(s.app), nullptr);
    AudioSource* first = &s.music();
    EXPECT_TRUE(first->isPlaying());
    EXPECT_FLOAT_EQ(first->volume, 0.4f);
    // The player's own start and the menu's starter ask together: one play.
    EXPECT_EQ(first->playCount(), 1);
    // The second menu load builds another player and starter. The first player must stay the
    // instance, the copy must go, and a play count still at 1 shows that the music was not
    // restarted.
    s.load(3);
    s.load(0);
    s.frames(1);
    EXPECT_EQ(&s.music(), first);
    EXPECT_EQ(s.musicPlayers(), 1);
    EXPECT_EQ(first->playCount(), 1);
}

// The numbers fit a straight fade from 0.4 to 0 in 3.5 s, or 210 frames, about 0.0019 per frame.
// The checks fall on frame 105 (half), frame 209 (a little left) and frame 211 (one past the end,
// which leaves room for rounding).
TEST(MenuMusicTest, FadesToSilenceAndTheNextMenuStartsItAgain) {
    AudioScenes s;
    s.load(0);
    s.load(3);
    MenuMusic::Instance(s.app)->FadeOut();
    s.frames(105);  // 1.75 s: half way
    EXPECT_NEAR(s.music().volume, 0.2f, 0.01f);
    s.frames(104);
    EXPECT_GT(s.music().volume, 0.0f);
    s.frames(2);
    EXPECT_FLOAT_EQ(s.music().volume, 0.0f);
    EXPECT_TRUE(s.music().isPlaying()) << "a faded player keeps playing silently";
    // Loading a menu undoes the fade: the volume returns to 0.4 and a second play is counted,
    // although the source was still playing.
    s.load(0);
    EXPECT_FLOAT_EQ(s.music().volume, 0.4f);
    EXPECT_EQ(s.music().playCount(), 2);
}

TEST(MenuMusicTest, TheMenuSilencesTheAmbience) {
    AudioScenes s;
    s.load(3);
    // The room outlives its scene: the menu load switches it off but does not remove it, so this
    // pointer can still be read afterwards.
    GameObject* room = &s.ambience->gameObject();
    EXPECT_TRUE(s.ambience->AmbientSound->isPlaying());
    s.load(0);
    EXPECT_FALSE(room->activeSelf());
    EXPECT_FALSE(s.ambience->AmbientSound->isPlaying());
}

TEST(ClassAmbienceTest, TheNewestCopyWinsAndEveryShowSoundsDifferent) {
    AudioScenes s;
    s.load(3);
    ClassAmbientSoundController* first = s.ambience;
    // Pitch and start time are drawn anew on each show, so just their ranges can be checked; the
    // drawn pitch must also reach the source.
    EXPECT_GE(first->pitch, 0.85f);
    EXPECT_LE(first->pitch, 1.15f);
    EXPECT_GE(first->time, 0.0f);
    EXPECT_LE(first->time, 15.0f);
    EXPECT_FLOAT_EQ(first->AmbientSound->pitch, first->pitch);
    const float firstPitch = first->pitch;
    // Showing the room again plays once more: one play from the scene start and one from here make
    // 2.
    first->gameObject().setActive(false);
    first->gameObject().setActive(true);
    EXPECT_NE(first->pitch, firstPitch);
    EXPECT_EQ(first->AmbientSound->playCount(), 2);

    // The menu switches the old one off; the next match brings its own and the old one goes.
    s.load(0);
    s.load(3);
    // Destroyed objects are not filtered out here, so the old room must have left the root list by
    // the end of the load's frame.
    int rooms = 0;
    for (GameObject* o : s.app.rootObjects())
        if (o->getComponent<ClassAmbientSoundController>()) ++rooms;
    EXPECT_EQ(rooms, 1);
    EXPECT_NE(s.ambience, first);
    EXPECT_TRUE(s.ambience->AmbientSound->isPlaying());
}

// Both buttons in a scene; the stored choice decides which one shows.
struct Toggle {
    // The constructor runs the first frame, where the stored choice is applied, so a test must set
    // the preference and the paused state before it makes a Toggle. The cross links are set before
    // the flush so that start code can use them.
    explicit Toggle(AppContext& app) {
        GameObject& upObject = app.createObject("VolumeUp");
        GameObject& downObject = app.createObject("VolumeDown");
        up = &upObject.addComponent<VolumeUp>();
        down = &downObject.addComponent<VolumeDown>();
        up->VolumeDownButton = &downObject;
        down->VolumeUpButton = &upObject;
        app.flushPending();
        app.tick(1 / 60.f);
    }
    bool upShown() const { return up->gameObject().activeSelf(); }
    bool downShown() const { return down->gameObject().activeSelf(); }
    VolumeUp* up;
    VolumeDown* down;
};

// With nothing stored, the sound counts as on and the preference reads 1 afterwards, but an
// existing pause stays. A stored 1 lifts a pause and a stored 0 pauses. A 7 acts like 0 and is
// left in place.
TEST(VolumeButtonsTest, TheStoredChoiceDecidesAtSceneStart) {
    struct Case {
        std::optional<int> stored;
        bool pausedBefore;
        bool soundOn;
        bool pausedAfter;
    };
    for (Case c :
         {Case{std::nullopt, false, true, false}, Case{std::nullopt, true, true, true},
          Case{1, true, true, false}, Case{0, false, false, true}, Case{7, false, false, true}}) {
        SCOPED_TRACE(c.stored.value_or(-1));
        AudioScenes s;
        if (c.stored) s.app.prefs().setInt("volume", *c.stored);
        s.app.audio().setPaused(c.pausedBefore);
        Toggle t(s.app);
        EXPECT_EQ(t.upShown(), c.soundOn);
        EXPECT_EQ(t.downShown(), !c.soundOn);
        EXPECT_EQ(s.app.audio().paused(), c.pausedAfter);
        EXPECT_EQ(s.app.prefs().getInt("volume"), c.stored.value_or(1));
    }
}

TEST(VolumeButtonsTest, TappingSwapsTheButtonsAndPausesEverySound) {
    AudioScenes s;
    Toggle t(s.app);
    // With no stored choice the up button is the one showing, so the round trip starts from sound
    // on: this tap stores 0 and pauses, the other stores 1 and resumes.
    t.up->Tap();
    EXPECT_TRUE(s.app.audio().paused());
    EXPECT_EQ(s.app.prefs().getInt("volume"), 0);
    EXPECT_FALSE(t.upShown());
    EXPECT_TRUE(t.downShown());
    t.down->Tap();
    EXPECT_FALSE(s.app.audio().paused());
    EXPECT_EQ(s.app.prefs().getInt("volume"), 1);
    EXPECT_TRUE(t.upShown());
    EXPECT_FALSE(t.downShown());
}

TEST(PlaySoundOnEnabledTest, PlaysEachTimeThePanelShows) {
    AudioScenes s;
    GameObject& panel = s.app.createObject("Panel");
    AudioSource& whoosh = panel.addComponent<AudioSource>();
    panel.addComponent<PlaySoundOnEnabled>().Sound = &whoosh;
    // The source is wired before this flush, so the panel's first enabling already plays; hiding
    // adds nothing and showing again makes 2.
    s.app.flushPending();
    panel.setActive(false);
    panel.setActive(true);
    EXPECT_EQ(whoosh.playCount(), 2);
}

}  // namespace
}  // namespace tiltaro::presentation
